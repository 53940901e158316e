#pragma once

#include <exception>

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The answer to a request that ended with `error`. `route` is null when none was found.
[[nodiscard]] Response failure_response(const std::exception& error, const Route* route);

/// Writes a line for the operator. Never pass it anything that came with a request.
void log_failure(std::string_view where, std::string_view what);

}  // namespace lumaquill::services
