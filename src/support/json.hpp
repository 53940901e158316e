#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace lumaquill {

using Json = nlohmann::json;

enum class DuplicateKeys { last_wins, refuse };

/// Reads JSON from outside. Nesting is limited, because copying or writing a value recurses into it.
[[nodiscard]] Result<Json> parse_json(std::string_view text, DuplicateKeys keys = DuplicateKeys::last_wins);

/// What a text from outside may cost once it is read.
struct JsonBounds {
  /// About what the parsed value takes in memory, which for a list of empty objects is many times the text.
  std::size_t memory_bytes;
  /// When the text is a list, how many items it may have.
  std::size_t list_items;
};

/// Whether reading the text would go past a bound. It walks the text without building anything and stops
/// at the bound, so asking is cheap. Text that is not JSON is within bounds, and left to `parse_json`.
[[nodiscard]] bool exceeds(std::string_view text, const JsonBounds& bounds);

/// Writes compact JSON. Never fails: text that is not UTF-8 gets replacement characters.
[[nodiscard]] std::string to_json_text(const Json& value);

/// The member `key`, or null when it is absent or `object` is no object.
[[nodiscard]] const Json& member(const Json& object, std::string_view key);

}  // namespace lumaquill
