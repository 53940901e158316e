#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/result.hpp"

/// Where things are on this machine, by the XDG conventions.
namespace lumaquill::platform {

/// Nothing when the variable is not set, which differs from being empty.
[[nodiscard]] std::optional<std::string> environment_variable(const char* name);

[[nodiscard]] Result<std::filesystem::path> executable_path();

/// `$XDG_DATA_HOME/Lumaquill`, by default below `~/.local/share`.
[[nodiscard]] std::filesystem::path application_data_directory();

/// `$LOCALAPPDATA` when that is set, else the XDG data directory.
[[nodiscard]] std::filesystem::path local_app_data_directory();

/// The user's download directory, which need not exist.
[[nodiscard]] std::filesystem::path downloads_directory();

/// Creates what is missing of the path, open to this user only. An existing directory is left as it is.
[[nodiscard]] Result<void> create_private_directories(const std::filesystem::path& directory);

}  // namespace lumaquill::platform
