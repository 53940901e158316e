#pragma once

#include <string>

#include "support/result.hpp"

namespace lumaquill::platform {

/// Opens a web or mail address with the user's default program. Any other kind of address is refused.
[[nodiscard]] Result<void> open_url(const std::string& url);

}  // namespace lumaquill::platform
