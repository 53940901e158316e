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

/// Writes compact JSON. Never fails: text that is not UTF-8 gets replacement characters.
[[nodiscard]] std::string to_json_text(const Json& value);

/// The member `key`, or null when it is absent or `object` is no object.
[[nodiscard]] const Json& member(const Json& object, std::string_view key);

}  // namespace lumaquill
