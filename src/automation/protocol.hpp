#pragma once

#include <optional>
#include <set>
#include <string>

#include "support/json.hpp"

/// What an outside tool and the host say to each other: one JSON line each way. See docs/outside-tools.md.
namespace lumaquill::automation {

/// For a request with its line feed; a response must stay below it.
inline constexpr std::size_t kMaxLineBytes = 64 << 20;

inline constexpr std::string_view kConnectMethod = "connection.request";
inline constexpr std::string_view kReadScope = "articles:read";
inline constexpr std::string_view kWriteScope = "articles:write";

using Scopes = std::set<std::string, std::less<>>;

struct AutomationError {
  std::string code;
  std::string message;
};

template <typename T>
using Outcome = tl::expected<T, AutomationError>;

[[nodiscard]] inline tl::unexpected<AutomationError> refusal(std::string code, std::string message) {
  return tl::unexpected(AutomationError{std::move(code), std::move(message)});
}

/// A result or an error; never both, and never neither.
using AutomationResponse = Outcome<Json>;

struct AutomationRequest {
  std::string method;
  /// Empty for a connection request, as is `scope`.
  std::string token;
  std::string_view scope;
  Json params;
  /// The method changes something, so after a time-out it must be looked up rather than repeated.
  bool has_effect = false;
};

[[nodiscard]] Outcome<AutomationRequest> validate_automation_request(std::string_view line);

/// The member `scopes` of an object, or `absent` when it has none. Nothing for an invalid list.
[[nodiscard]] std::optional<Scopes> parse_automation_scopes(const Json& object, const Scopes& absent);

[[nodiscard]] Scopes all_scopes();

/// With its line feed. A response that is too large is replaced by the error that says so.
[[nodiscard]] std::string response_line(const AutomationResponse& response);

}  // namespace lumaquill::automation
