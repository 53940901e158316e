#include <algorithm>
#include <string_view>
#include <vector>

#include "services/accounts/accounts.hpp"
#include "services/auth/users.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

constexpr Range kAvatarUrlCharacters = {1, 512};
constexpr Range kVersionCharacters = {1, 64};

void check_role_change(const Caller& caller, const Json& stored) {
  if (!caller.is_admin()) throw forbidden("只有管理员可以修改账号角色");
  if (stored["id"] == caller.id) throw forbidden("不能修改自己的管理员身份");
}

/// The services' public address, and on their own machine also loopback on the port that they listen on.
std::vector<std::string> own_origins(const Environment& environment) {
  std::vector<std::string> origins = {to_ascii_lower(environment.public_url)};
  if (const auto port = environment.listening_port.load(); port != 0) {
    for (const auto* host : {"localhost", "127.0.0.1", "[::1]"}) {
      origins.push_back(fmt::format("https://{}:{}", host, port));
    }
  }
  return origins;
}

/// After the picture's own address may come the milliseconds of the upload, which make caches fetch it anew.
bool is_version_stamp(std::string_view rest) {
  constexpr std::size_t kMaxStampDigits = 20;
  if (rest.empty()) return true;
  if (!rest.starts_with("?v=")) return false;
  rest.remove_prefix(3);
  return !rest.empty() && rest.size() <= kMaxStampDigits &&
         std::ranges::all_of(rest, [](char c) { return c >= '0' && c <= '9'; });
}

/// Teachers and administrators are shown this picture. An address on any other server would tell whoever
/// runs it when, and from where, they open the profile, so it has to be the account's own upload here.
/// The address is compared as text, so that no browser can read it as another host than this check did.
void check_avatar_url(const std::string& url, const Environment& environment, const std::string& user_id) {
  const auto path = fmt::format("/storage/v1/object/public/avatars/{}/avatar.jpg", user_id);
  const auto own = std::ranges::any_of(own_origins(environment), [&](const std::string& origin) {
    const auto prefix = origin + path;
    return url.size() >= prefix.size() && to_ascii_lower(url.substr(0, origin.size())) == origin &&
           std::string_view(url).substr(origin.size()).starts_with(path) &&
           is_version_stamp(std::string_view(url).substr(prefix.size()));
  });
  if (!own) throw bad_request("头像地址无效");
}

bool before_profile_write(Call& call, const Json& stored, Json& values) {
  const Fields fields(values);
  if (values.contains("role") && values["role"] != stored["role"]) check_role_change(call.caller, stored);
  if (fields.has("avatar_url"))
    check_avatar_url(fields.text("avatar_url", kAvatarUrlCharacters), call.environment, stored["id"]);
  if (fields.has("display_name")) {
    values["display_name"] = trim(values["display_name"].get<std::string>());
    const auto length = count_characters(values["display_name"].get<std::string>());
    if (length == 0) throw bad_request("昵称不能为空");
    if (length > kMaxDisplayNameCharacters) throw bad_request("昵称不能超过 30 个字符");
  }
  values["updated_at"] = call.now_iso();
  return true;
}

/// The page repeats this at every sign-in; the first acceptance of a version is the one that is kept.
Json accept_legal_terms(Call& call, const Fields& arguments) {
  if (!arguments.boolean("p_cross_border_consent")) throw bad_request("请单独阅读并同意境外处理说明");
  return call.db.row(R"(
    INSERT INTO legal_consents (user_id, terms_version, privacy_version, accepted_at) VALUES (?1, ?2, ?3, ?4)
    ON CONFLICT DO UPDATE SET accepted_at = accepted_at
    RETURNING *)",
                     {call.caller.id, arguments.text("p_terms_version", kVersionCharacters),
                      arguments.text("p_privacy_version", kVersionCharacters), call.now_iso()});
}

}  // namespace

bool set_role(Database& db, const std::string& email, Role role, Time now) {
  return db.execute("UPDATE profiles SET role = ?2, updated_at = ?3 WHERE email = ?1",
                    {normalize_email(email), role_name(role), to_iso(now)}) > 0;
}

void register_profiles(Registry& registry) {
  registry.tables.push_back({
      .name = "profiles",
      .key = {"id"},
      .columns = {"id", "email", "display_name", "avatar_url", "role", "created_at", "updated_at"},
      .writable = {"display_name", "avatar_url", "role", "updated_at"},
      .read = rule::owner_or_supervisor("id"),
      .update = rule::any_of({rule::owner("id"), rule::admin()}),
      .before_write = before_profile_write,
  });
  registry.rpcs.push_back({"accept_legal_terms", Access::write, accept_legal_terms});
}

}  // namespace lumaquill::services
