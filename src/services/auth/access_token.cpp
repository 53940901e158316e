/*
 * Signs and checks access tokens, which are JWTs with an HMAC-SHA256 signature. Signing joins the
 * encoded header and payload with a dot and appends a signature over that text; checking computes
 * the signature again over the first two parts. Both sides take their key from access_key, so a
 * change to the secret ends the tokens signed before it.
 */
#include "services/auth/access_token.hpp"

#include "services/core/refusal.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

constexpr std::string_view kHeader = R"({"alg":"HS256","typ":"JWT"})";

std::string access_key(const Environment& environment) {
  // Derives a separate key for this use, so access tokens are not signed with the services' secret
  // itself.
  return hmac_sha256(environment.secret, "access token");
}

std::string signature(std::string_view key, std::string_view signed_text) {
  return to_base64(hmac_sha256(key, signed_text), Base64::url);
}

}  // namespace

std::int64_t epoch_seconds(Time time) {
  return std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
}

std::string sign_jwt(std::string_view key, const Json& payload) {
  const auto signed_text =
      to_base64(kHeader, Base64::url) + "." + to_base64(to_json_text(payload), Base64::url);
  return signed_text + "." + signature(key, signed_text);
}

std::string sign_access_token(const Environment& environment, const AccessClaims& claims) {
  const Json payload = {{"sub", claims.user_id},
                        {"session_id", claims.session_id},
                        {"aud", "authenticated"},
                        {"exp", claims.expires_at}};
  return sign_jwt(access_key(environment), payload);
}

AccessClaims verify_access_token(const Environment& environment, std::string_view token, Time now) {
  // Nothing of the token is read before its signature holds, and its header never chooses the algorithm.
  const auto parts = split(token, '.');
  // The number of parts is tested first, because the comparison after it indexes all three.
  if (parts.size() != 3 ||
      !secrets_equal(parts[2], signature(access_key(environment), parts[0] + "." + parts[1]))) {
    throw Refusal(401, "bad_jwt", "invalid JWT: unable to parse or verify signature");
  }
  const auto payload = parse_json(from_base64(parts[1], Base64::url).value()).value();
  AccessClaims claims{payload.at("sub"), payload.at("session_id"), payload.at("exp")};
  // The second of expiry is already too late: with `exp` at 1000, the token holds through second
  // 999.
  if (claims.expires_at <= epoch_seconds(now)) throw Refusal(401, "bad_jwt", "JWT expired");
  return claims;
}

}  // namespace lumaquill::services
