/*
 * Keeps API keys for outside clients and turns the bearer token of a request into a Grant. The
 * table holds a digest in place of the token: creation takes a digest made by the sender, and
 * authentication hashes the presented token and looks for the same value. The digest must
 * therefore be the SHA-256 of the whole token, prefix included. Listing, creating and revoking are
 * bound to the calling user, while authentication searches by digest alone, since the row is what
 * tells it who the user is.
 */
#include "services/remote_tools/keys.hpp"

#include <algorithm>
#include <array>

#include "services/auth/sessions.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::services::remote_tools {
namespace {

constexpr std::string_view kKeyPrefix = "lq_";
constexpr Range kLabelCharacters = {1, 80};
constexpr Range kDigestCharacters = {64, 64};
// Scopes are stored in this order, whatever order a request lists them in.
constexpr std::array kScopes = {kReadWordbooks, kWriteWordbooks, kReadNotes,
                                kWriteNotes,    kReadArticles,   kWriteArticles};

// Left open after the user condition, so that a caller can append either another AND or an ORDER
// BY.
constexpr auto kSelectOwnKeys = R"(
  SELECT id, label, scopes, expires_at, revoked_at, created_at FROM external_api_keys WHERE user_id = ?1 )";

std::string digest_of(const Fields& arguments) {
  auto digest = arguments.text("p_key_hash", kDigestCharacters);
  if (digest.find_first_not_of("0123456789abcdef") != digest.npos) {
    throw bad_request("p_key_hash must be a SHA-256 digest in lower-case hexadecimal");
  }
  return digest;
}

// Collects the known scopes that occur in the request, then compares counts. That one comparison
// refuses unknown names and duplicates alike: "notes:read" given twice yields one known scope
// against a size of two.
Json scopes_of(const Fields& arguments) {
  const auto& given = member(arguments.json(), "p_scopes");
  auto known = Json::array();
  for (const auto scope : kScopes) {
    if (std::find(given.begin(), given.end(), Json(scope)) != given.end()) known.push_back(scope);
  }
  if (!given.is_array() || known.empty() || known.size() != given.size()) {
    throw bad_request("p_scopes must be a list of distinct scopes out of " + to_json_text(kScopes));
  }
  return known;
}

Json list_external_api_keys(Call& call, const Fields&) {
  return {{"keys", call.db.rows(std::string(kSelectOwnKeys) + "ORDER BY rowid DESC", {call.caller.id})}};
}

/// A digest that the caller has sent before gives the key as it stands, so a lost answer can be retried.
Json create_external_api_key(Call& call, const Fields& arguments) {
  const auto digest = digest_of(arguments);
  const auto stored = [&] {
    return call.db.row(std::string(kSelectOwnKeys) + "AND key_hash = ?2", {call.caller.id, digest});
  };
  // This comes before the other arguments are checked, so a retry still gets its row when the
  // expiry it names has passed in the meantime.
  if (auto earlier = stored(); !earlier.is_null()) return earlier;

  const auto label = trim(arguments.text("p_label", kLabelCharacters));
  if (label.empty()) throw bad_request("p_label must not be blank");
  const auto scopes = scopes_of(arguments);
  const auto expires_at = arguments.has("p_expires_at") ? Json(arguments.time("p_expires_at")) : Json();
  // An expiry equal to the current time already counts as passed.
  if (!expires_at.is_null() && expires_at <= call.now_iso()) throw bad_request("p_expires_at has passed");
  // The values are positional and must follow the column order of the table.
  call.db.execute("INSERT INTO external_api_keys VALUES (?1, ?2, ?3, ?4, ?5, ?6, NULL, ?7)",
                  {random_uuid(), call.caller.id, digest, label, scopes, expires_at, call.now_iso()});
  return stored();
}

// The coalesce keeps the first revocation time, so revoking twice succeeds and returns the
// original moment. Another user's key matches no row and is reported just like an unknown id.
Json revoke_external_api_key(Call& call, const Fields& arguments) {
  auto key = call.db.row(R"(
    UPDATE external_api_keys SET revoked_at = coalesce(revoked_at, ?3) WHERE id = ?1 AND user_id = ?2
    RETURNING id, revoked_at, true AS "revoked:bool")",
                         {arguments.uuid("p_key_id"), call.caller.id, call.now_iso()});
  if (key.is_null()) throw not_found("未找到这个密钥");
  return key;
}

}  // namespace

void register_keys(Registry& registry) {
  registry.rpcs.push_back({"list_external_api_keys", Access::read, list_external_api_keys});
  registry.rpcs.push_back({"create_external_api_key", Access::write, create_external_api_key});
  registry.rpcs.push_back({"revoke_external_api_key", Access::write, revoke_external_api_key});
}

// Expiry is compared as text in SQL, which needs stored times in the format of to_iso. A wrong
// prefix and an unusable key end in the same refusal, so the answer does not tell which condition
// failed.
Grant authenticate_key(const Call& call) {
  const auto text = bearer_token(call.request);
  const auto key = call.db.row(R"(
    SELECT user_id, scopes FROM external_api_keys
    WHERE key_hash = ?1 AND revoked_at IS NULL AND (expires_at IS NULL OR expires_at > ?2))",
                               {sha256_hex(text), to_iso(call.environment.clock())});
  if (!text.starts_with(kKeyPrefix) || key.is_null()) {
    Refusal refusal(401, "INVALID_API_KEY", "密钥无效、已过期或已撤销，请在澜羽的“外部工具”中创建新密钥");
    refusal.headers["www-authenticate"] = R"(Bearer error="invalid_token")";
    throw refusal;
  }
  return {key["user_id"], key["scopes"]};
}

}  // namespace lumaquill::services::remote_tools
