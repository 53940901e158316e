#pragma once

#include <string>
#include <string_view>

#include "services/core/call.hpp"

namespace lumaquill::services {

/// Encrypts under the services' secret, so that a copy of the database alone gives nothing away. What was
/// sealed for one purpose does not open for another.
[[nodiscard]] std::string seal(const Environment& environment, std::string_view purpose,
                               std::string_view text);

/// Empty when there is nothing, or when the secret that sealed it has been lost.
[[nodiscard]] std::string unseal(const Environment& environment, std::string_view purpose,
                                 const Json& sealed);

}  // namespace lumaquill::services
