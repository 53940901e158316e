#pragma once

#include <filesystem>

#include "automation/bridge.hpp"
#include "shell/blueprint.hpp"

namespace lumaquill {

inline constexpr std::string_view kMainWindowLabel = "main";

/// The setup hook: opens the main window with its storage in the data directory, and starts the
/// automation bridge. The app runs without a bridge that cannot start.
[[nodiscard]] Result<void> main_window_setup(shell::Desktop& desktop,
                                             const std::filesystem::path& data_directory,
                                             automation::AutomationState& automation_state);

}  // namespace lumaquill
