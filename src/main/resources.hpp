#pragma once

#include <string_view>

#include "shell/assets.hpp"

namespace lumaquill {

struct Resources {
  shell::AssetTable assets;
  std::string_view window_icon_png;
};

/// Defined in the source that web/build/host-resources.js writes, and linked into the program only.
[[nodiscard]] Resources embedded_resources();

}  // namespace lumaquill
