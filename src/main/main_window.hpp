#pragma once

#include <filesystem>

#include "shell/blueprint.hpp"

namespace lumaquill {

inline constexpr std::string_view kMainWindowLabel = "main";

/// The setup hook: opens the main window with its storage in the data directory.
[[nodiscard]] Result<void> main_window_setup(shell::Desktop& desktop,
                                             const std::filesystem::path& data_directory);

}  // namespace lumaquill
