#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "services/core/call.hpp"

namespace lumaquill::services {

constexpr std::chrono::seconds kAccessTokenLifetime = std::chrono::hours(1);

struct AccessClaims {
  std::string user_id;
  std::string session_id;
  /// Seconds since the epoch.
  std::int64_t expires_at;
};

[[nodiscard]] std::int64_t epoch_seconds(Time time);

/// A JWT, signed with HMAC-SHA-256.
[[nodiscard]] std::string sign_jwt(std::string_view key, const Json& payload);

[[nodiscard]] std::string sign_access_token(const Environment& environment, const AccessClaims& claims);

/// Refuses a forged or expired token with a 401 in the words on which the page refreshes its session.
[[nodiscard]] AccessClaims verify_access_token(const Environment& environment, std::string_view token,
                                               Time now);

}  // namespace lumaquill::services
