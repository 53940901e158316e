#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Text is UTF-8 everywhere. "Characters" are code points.
namespace lumaquill {

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

/// The bytes as text, with a replacement character for each invalid sequence.
[[nodiscard]] std::string to_valid_utf8(std::string_view bytes);

[[nodiscard]] std::u32string to_code_points(std::string_view text);
[[nodiscard]] std::string to_utf8(std::u32string_view code_points);

[[nodiscard]] std::size_t count_characters(std::string_view text);
[[nodiscard]] std::string first_characters(std::string_view text, std::size_t count);

[[nodiscard]] std::string normalize_nfkc(std::string_view text);
[[nodiscard]] std::string to_lower(std::string_view text);

/// Lower-cases A to Z and leaves every other byte as it is.
[[nodiscard]] std::string to_ascii_lower(std::string_view text);

/// Without the Unicode white space at both ends.
[[nodiscard]] std::string trim(std::string_view text);

/// Empty pieces are kept: "a,,b" has three.
[[nodiscard]] std::vector<std::string> split(std::string_view text, char separator);

[[nodiscard]] std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace lumaquill
