#include "main/main_window.hpp"

#include <algorithm>

namespace lumaquill {

Result<void> main_window_setup(shell::Desktop& desktop, const std::filesystem::path& data_directory) {
  const auto& windows = desktop.context().config.windows;
  const auto entry = std::ranges::find(windows, kMainWindowLabel, &shell::WindowConfig::label);
  if (entry == windows.end()) return failure("main window configuration is missing");
  return desktop.create_window(*entry, data_directory);
}

}  // namespace lumaquill
