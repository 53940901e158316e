#pragma once

#include <string_view>

namespace lumaquill {

/// A text file compiled into the program by `lumaquill_embed` (cmake/Components.cmake).
struct EmbeddedFile {
  std::string_view path;
  std::string_view text;
};

}  // namespace lumaquill
