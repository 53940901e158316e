/*
 * Issues and checks the credentials of a login. A session is one row that holds hashes of refresh
 * tokens, while the tokens themselves go to the client through token_answer. A request is let in
 * by authenticate, which verifies the signed access token and then looks for the session's row, so
 * access ends once that row is gone, even if the token has not expired.
 */
#include "services/auth/sessions.hpp"

#include "services/auth/access_token.hpp"
#include "services/auth/users.hpp"
#include "services/core/refusal.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

constexpr std::string_view kBearer = "bearer ";
constexpr std::size_t kRefreshTokenBytes = 32;

Json token_answer(Call& call, const std::string& user_id, const std::string& session_id,
                  const std::string& refresh_token) {
  const AccessClaims claims{user_id, session_id, epoch_seconds(call.now + kAccessTokenLifetime)};
  return {{"access_token", sign_access_token(call.environment, claims)},
          {"token_type", "bearer"},
          {"expires_in", kAccessTokenLifetime.count()},
          {"expires_at", claims.expires_at},
          {"refresh_token", refresh_token},
          {"user", describe_user(call, user_id)}};
}

// The successor is derived rather than drawn, so that a client whose answer was lost can ask again and get
// the same one, although only hashes are stored.
std::string successor_of(const Environment& environment, const std::string& refresh_token) {
  // The inner HMAC makes a key for this purpose alone out of the environment's secret. A changed
  // secret would give other successors, and a client that repeats its refresh would then get a
  // different token.
  return to_base64(hmac_sha256(hmac_sha256(environment.secret, "refresh token"), refresh_token), Base64::url);
}

}  // namespace

std::string_view bearer_token(const Request& request) {
  const auto header = request.header("authorization");
  // The scheme is compared without regard to case, but the token keeps its own. A header shorter
  // than the prefix fails here, so the substr below stays within bounds.
  if (to_ascii_lower(header.substr(0, kBearer.size())) != kBearer) return {};
  return header.substr(kBearer.size());
}

Caller authenticate(Call& call, std::string_view access_token) {
  if (access_token.empty()) throw Refusal(401, "UNAUTHORIZED", "请先登录");
  const auto claims = verify_access_token(call.environment, access_token, call.now);
  // Both ids must match the same row. The role is read from the profile and not from the token, so
  // a changed role counts from the next request on.
  const auto role = call.db.value(
      "SELECT role FROM sessions JOIN profiles ON profiles.id = user_id WHERE sessions.id = ?1 AND user_id = "
      "?2",
      {claims.session_id, claims.user_id});
  if (role.is_null()) {
    throw Refusal(401, "session_not_found", "Session from session_id claim in JWT does not exist");
  }
  return {claims.user_id, claims.session_id, parse_role(role.get<std::string>()).value()};
}

Json open_session(Call& call, const std::string& user_id) {
  const auto session_id = random_uuid();
  const auto refresh_token = to_base64(random_bytes(kRefreshTokenBytes), Base64::url);
  call.db.execute(
      "INSERT INTO sessions (id, user_id, refresh_token_hash, created_at, refreshed_at) VALUES (?1, ?2, ?3, "
      "?4, ?4)",
      {session_id, user_id, sha256_hex(refresh_token), call.now_iso()});
  return token_answer(call, user_id, session_id, refresh_token);
}

Json refresh_session(Call& call, const std::string& refresh_token) {
  const auto successor = successor_of(call.environment, refresh_token);
  // If A is current, sending it stores A as previous and its successor B as current. Sending A
  // again still matches and yields B once more. After B has been used, the row holds B and C, and
  // A is refused.
  const auto session = call.db.row(R"(
    UPDATE sessions SET previous_token_hash = ?1, refresh_token_hash = ?2, refreshed_at = ?3
    WHERE refresh_token_hash = ?1 OR previous_token_hash = ?1
    RETURNING id, user_id)",
                                   {sha256_hex(refresh_token), sha256_hex(successor), call.now_iso()});
  if (session.is_null()) {
    throw Refusal(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
  }
  return token_answer(call, session["user_id"], session["id"], successor);
}

}  // namespace lumaquill::services
