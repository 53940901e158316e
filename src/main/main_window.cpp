/*
 * Opens the main window from its configuration entry and then starts the automation bridge. A
 * missing entry or a failed window fails the setup, while a bridge failure is only printed.
 */
#include "main/main_window.hpp"

#include <algorithm>

namespace lumaquill {

Result<void> main_window_setup(shell::Desktop& desktop, const std::filesystem::path& data_directory,
                               automation::AutomationState& automation_state) {
  const auto& windows = desktop.context().config.windows;
  // Only this entry is opened here; other configured windows are left closed.
  const auto entry = std::ranges::find(windows, kMainWindowLabel, &shell::WindowConfig::label);
  if (entry == windows.end()) return failure("main window configuration is missing");
  RETURN_IF_FAILED(desktop.create_window(*entry, data_directory));
  if (const auto started = automation::start_automation_bridge(automation_state, desktop); !started) {
    fmt::print(stderr, "Lumaquill automation unavailable: {}\n", started.error());
  }
  return {};
}

}  // namespace lumaquill
