#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/commands.hpp"
#include "shell/context.hpp"
#include "support/http_client.hpp"

namespace lumaquill::shell {

/// A group of the shell's own commands. The page calls one as "shell:<name>/<command>", and only a
/// capability can allow that.
struct Plugin {
  std::string name;
  /// Sees the bare command name.
  CommandDispatcher dispatcher;
  /// Runs before the page's own scripts, and may add to the object `shell` (qt/page/scripting-object.js).
  std::string_view page_script;
};

/// What the setup hook may do besides, on the main thread.
class Desktop : public Application {
 public:
  /// The web view keeps its storage in `data_directory`.
  [[nodiscard]] virtual Result<void> create_window(const WindowConfig& config,
                                                   const std::filesystem::path& data_directory) = 0;
};

/// Everything an application registers with the shell before it runs.
struct Blueprint {
  CommandDispatcher dispatcher;
  std::vector<Plugin> plugins;
  /// Runs once, before any command. A failure stops the application.
  std::function<Result<void>(Desktop&)> setup;
  /// Runs once, on the main thread, when the last window has closed.
  std::function<void()> on_exit;
  /// The one server whose own certificate the web view accepts.
  std::optional<PinnedServer> pinned_server;
};

}  // namespace lumaquill::shell
