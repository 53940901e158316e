#pragma once

#include <algorithm>

#include "support/text.hpp"

namespace lumaquill {

/// U+0000 to U+001F and U+007F to U+009F.
[[nodiscard]] inline bool has_control_character(std::string_view text) {
  return std::ranges::any_of(to_code_points(text), [](char32_t character) {
    return character < 0x20 || (character >= 0x7f && character <= 0x9f);
  });
}

/// Empty, or nothing but Unicode white space.
[[nodiscard]] inline bool is_blank(std::string_view text) {
  // A long text nearly always has a visible ASCII character, and is then not converted.
  return std::ranges::none_of(text, [](char byte) { return byte > ' ' && byte < 0x7f; }) &&
         trim(text).empty();
}

}  // namespace lumaquill
