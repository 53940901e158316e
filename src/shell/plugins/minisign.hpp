#pragma once

#include <string_view>

#include "support/result.hpp"

namespace lumaquill::shell {

/// Checks a package against its minisign signature. The key and the signature are the Base64 of their files.
[[nodiscard]] Result<void> verify_minisign(std::string_view package, std::string_view signature,
                                           std::string_view public_key);

}  // namespace lumaquill::shell
