#include "services/classroom/room_server.hpp"

#include "services/auth/access_token.hpp"
#include "services/core/refusal.hpp"
#include "services/core/sealed.hpp"
#include "support/url.hpp"

namespace lumaquill::services {
namespace {

constexpr std::string_view kSecretPurpose = "classroom server secret";

/// A token is only needed to get in: the server renews it for whoever stays connected.
constexpr std::chrono::minutes kTokenLifetime(5);
/// The room server's clock may be behind ours.
constexpr std::chrono::minutes kClockTolerance(1);

/// Tokens travel to this address, so it is encrypted unless it never leaves the machine.
bool is_safe_address(const std::string& text) {
  const auto url = parse_url(text);
  return url && url->user.empty() && (url->scheme == "wss" || (url->scheme == "ws" && is_loopback(*url)));
}

Json grant(const std::string& lesson_id, bool teaching) {
  auto sources = Json::array({"camera", "microphone"});
  if (teaching) sources.push_back("screen_share");
  // The page knows the teacher by the metadata, which is why nobody may change their own.
  return {{"room", "lesson-" + lesson_id}, {"roomJoin", true},
          {"canSubscribe", true},          {"canPublish", true},
          {"canPublishSources", sources},  {"canPublishData", teaching},
          {"canUpdateOwnMetadata", false}};
}

}  // namespace

Result<void> save_room_server(const Environment& environment, const RoomServer& server) {
  if (!is_safe_address(server.url)) return failure("the address must start with wss://");
  if (server.api_key.empty() || server.api_secret.empty()) return failure("the key or the secret is empty");
  environment.databases.lease()->execute(
      "INSERT OR REPLACE INTO classroom_server (id, url, api_key, sealed_secret) VALUES (1, ?1, ?2, ?3)",
      {server.url, server.api_key, seal(environment, kSecretPurpose, server.api_secret)});
  return {};
}

RoomServer require_room_server(Call& call) {
  const auto row = call.db.row("SELECT url, api_key, sealed_secret FROM classroom_server");
  const auto secret = row.is_null() ? "" : unseal(call.environment, kSecretPurpose, row["sealed_secret"]);
  if (secret.empty())
    throw Refusal(503, "CLASSROOM_NOT_CONFIGURED", "视频课堂的服务器尚未配置，请联系管理员");
  return {row["url"], row["api_key"], secret};
}

std::string room_token(Call& call, const RoomServer& server, const std::string& lesson_id, bool teaching) {
  const auto name = call.db.value("SELECT display_name FROM profiles WHERE id = ?1", {call.caller.id});
  return sign_jwt(server.api_secret, {{"iss", server.api_key},
                                      {"sub", call.caller.id},
                                      {"nbf", epoch_seconds(call.now - kClockTolerance)},
                                      {"exp", epoch_seconds(call.now + kTokenLifetime)},
                                      {"name", name},
                                      {"metadata", to_json_text({{"teacher", teaching}})},
                                      {"video", grant(lesson_id, teaching)}});
}

}  // namespace lumaquill::services
