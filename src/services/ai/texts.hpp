#pragma once

#include <string>
#include <string_view>

#include "support/json.hpp"

/// The texts that go to a model, and checks on those that come back.
namespace lumaquill::services::ai {

/// The file prompts/<name>.txt.
[[nodiscard]] std::string prompt_text(std::string_view name);

/// The member `key` when it is a text, else empty.
[[nodiscard]] std::string text_member(const Json& object, std::string_view key);

/// The member `key` when it is a list, else an empty one.
[[nodiscard]] const Json& list_member(const Json& object, std::string_view key);

/// The JSON object in a model's answer, which may have a code fence or a remark around it. Null without one.
[[nodiscard]] Json object_in(std::string_view answer);

[[nodiscard]] bool has_han(std::string_view text);
[[nodiscard]] bool has_latin_letter(std::string_view text);

/// Not blank, not too long, and free of control characters other than tab and the line ends.
[[nodiscard]] bool is_prose(std::string_view text, std::size_t longest);

/// The same, without any control character.
[[nodiscard]] bool is_one_line(std::string_view text, std::size_t longest);

}  // namespace lumaquill::services::ai
