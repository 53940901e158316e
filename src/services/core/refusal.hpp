#pragma once

#include <stdexcept>
#include <string>

#include "services/http/message.hpp"

namespace lumaquill::services {

/// Ends a request with an error answer and rolls its transaction back.
///
/// The body is `{code, message}` plus `fields`; a route may spell it in its own service's way. Anything
/// else that is thrown becomes a 500 that tells the caller nothing.
class Refusal : public std::runtime_error {
 public:
  Refusal(int http_status, std::string error_code, const std::string& message)
      : runtime_error(message), status(http_status), code(std::move(error_code)) {}

  int status;
  std::string code;
  Json fields = Json::object();
  Headers headers;
};

[[nodiscard]] inline Refusal bad_request(const std::string& message) {
  return {400, "INVALID_REQUEST", message};
}

[[nodiscard]] inline Refusal forbidden(const std::string& message) {
  return {403, "FORBIDDEN", message};
}

[[nodiscard]] inline Refusal not_found(const std::string& message) {
  return {404, "NOT_FOUND", message};
}

}  // namespace lumaquill::services
