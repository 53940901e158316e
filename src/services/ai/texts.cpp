/*
 * Loads the prompts built into the program and provides readers and checks for what a model sends
 * back. The member readers turn a value of the wrong type into an empty one, so callers can go on
 * without a check of their own. Length limits count code points and not bytes, so a Han character
 * counts as one.
 */
#include "services/ai/texts.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <span>

#include "support/embedded_file.hpp"
#include "support/text.hpp"

namespace lumaquill {
std::span<const EmbeddedFile> embedded_prompts();
}

namespace lumaquill::services::ai {

std::string prompt_text(std::string_view name) {
  const auto prompts = embedded_prompts();
  const auto found = std::ranges::find(prompts, fmt::format("{}.txt", name), &EmbeddedFile::path);
  if (found == prompts.end()) throw std::logic_error(fmt::format("There is no prompt named {}", name));
  return trim(found->text);
}

std::string text_member(const Json& object, std::string_view key) {
  const auto* text = member(object, key).get_ptr<const std::string*>();
  return text ? *text : std::string();
}

const Json& list_member(const Json& object, std::string_view key) {
  // Static, because the function returns a reference that must stay valid after it ends.
  static const auto empty = Json::array();
  const auto& list = member(object, key);
  return list.is_array() ? list : empty;
}

Json object_in(std::string_view answer) {
  // Takes everything from the first opening brace to the last closing one, which drops a fence or
  // remark around it. Two separate objects fall into one span, which is not valid JSON, and so
  // give null.
  const auto first = answer.find('{');
  const auto last = answer.rfind('}');
  if (first == answer.npos || last == answer.npos || last < first) return nullptr;
  return parse_json(answer.substr(first, last - first + 1)).value_or(nullptr);
}

bool has_han(std::string_view text) {
  return std::ranges::any_of(to_code_points(text), [](char32_t character) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(character), &status) == USCRIPT_HAN;
  });
}

bool has_latin_letter(std::string_view text) {
  return std::ranges::any_of(to_ascii_lower(text), [](char byte) { return byte >= 'a' && byte <= 'z'; });
}

bool is_prose(std::string_view text, std::size_t longest) {
  const auto is_control = [](char32_t character) {
    return u_charType(static_cast<UChar32>(character)) == U_CONTROL_CHAR && character != '\t' &&
           character != '\n' && character != '\r';
  };
  const auto characters = to_code_points(text);
  // The length is that of the untrimmed text, so surrounding spaces use up the limit as well.
  return !trim(text).empty() && characters.size() <= longest && std::ranges::none_of(characters, is_control);
}

bool is_one_line(std::string_view text, std::size_t longest) {
  return is_prose(text, longest) && text.find_first_of("\t\n\r") == text.npos;
}

}  // namespace lumaquill::services::ai
