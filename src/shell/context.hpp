#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/assets.hpp"

namespace lumaquill::shell {

/// A window opens centred, visible and focused, and can be resized, maximised, minimised and closed.
struct WindowConfig {
  std::string label;
  /// On the app origin.
  std::string page;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  /// The native title bar and frame.
  bool decorations = true;
};

/// Which of the shell's own commands the pages of some windows may call.
struct Capability {
  std::string identifier;
  std::set<std::string> windows;
  /// By group: "event", "window" or a plugin's name.
  std::map<std::string, std::set<std::string>> commands;
};

struct UpdaterSettings {
  /// With the placeholders {{target}}, {{arch}} and {{current_version}}.
  std::vector<std::string> endpoints;
  /// A minisign public-key file in Base64; empty when the build has none.
  std::string public_key;
  std::string install_mode;
  /// An installer still running after this is stopped, and the update counts as failed.
  std::chrono::seconds install_time_limit{600};
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::vector<Capability> capabilities;
  UpdaterSettings updater;
};

/// What this program is. Fixed at build time.
struct Context {
  AppConfig config;
  AssetTable assets;
  std::string_view window_icon_png;
};

}  // namespace lumaquill::shell
