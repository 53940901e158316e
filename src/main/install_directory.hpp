#pragma once

#include <filesystem>
#include <string>

#include "support/result.hpp"

namespace lumaquill {

/// The path with backslashes for separators, and without a trailing one or the verbatim prefix; A to Z
/// lower-cased. Two directories are the same when their keys are.
[[nodiscard]] std::string directory_comparison_key(const std::filesystem::path& directory);

/// Whether the path is drive C: or lies on it.
[[nodiscard]] bool is_on_drive_c(const std::filesystem::path& path);

/// The program runs from one directory only, so that a stray older copy never opens the user's data.
[[nodiscard]] Result<void> check_install_directory(const std::filesystem::path& executable,
                                                   const std::filesystem::path& install_directory);

}  // namespace lumaquill
