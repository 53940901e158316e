#pragma once

#include "services/http/message.hpp"

namespace lumaquill::services {

/// The answer to an OPTIONS request.
[[nodiscard]] Response preflight_response(const Request& request);

/// Lets the app's page, and no other, read the response.
void allow_app_origin(const Request& request, Response& response);

[[nodiscard]] bool comes_from_app(const Request& request);

}  // namespace lumaquill::services
