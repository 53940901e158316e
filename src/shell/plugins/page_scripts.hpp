#pragma once

#include <algorithm>
#include <span>

#include "support/embedded_file.hpp"

namespace lumaquill {

std::span<const EmbeddedFile> embedded_plugin_scripts();

namespace shell {

/// A plugin's side in the page: the script of that name in this folder.
[[nodiscard]] inline std::string_view plugin_page_script(std::string_view name) {
  const auto scripts = embedded_plugin_scripts();
  return std::ranges::find(scripts, name, &EmbeddedFile::path)->text;
}

}  // namespace shell
}  // namespace lumaquill
