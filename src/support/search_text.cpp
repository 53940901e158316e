#include "support/search_text.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "support/text.hpp"

namespace lumaquill {
namespace {

constexpr std::size_t kMaxInputCharacters = 512;
constexpr std::u32string_view kApostrophes = U"`\u2018\u2019";
constexpr std::u32string_view kDashes = U"\u2010\u2011\u2012\u2013\u2014\u2015";

/// Each character is lower-cased alone, so that a sigma is the same at the end of a prefix as inside a word.
std::string fold(char32_t character) {
  if (kApostrophes.find(character) != kApostrophes.npos) return "'";
  if (kDashes.find(character) != kDashes.npos) return "-";
  return to_lower(to_utf8({&character, 1}));
}

bool is_ideograph(char32_t character) {
  return (character >= U'\u3400' && character <= U'\u9FFF') ||
         (character >= U'\uF900' && character <= U'\uFAFF');
}

}  // namespace

std::string normalize_search_text(std::string_view text) {
  // An acute accent stands for an apostrophe too, but NFKC would turn it into a space and a combining mark.
  const std::string input = replace_all(first_characters(text, kMaxInputCharacters), "\u00B4", "'");
  std::string normalized;
  bool after_space = false;
  for (const char32_t character : to_code_points(normalize_nfkc(input))) {
    const bool is_space = u_isUWhiteSpace(static_cast<UChar32>(character));
    if (!is_space) {
      if (after_space && !normalized.empty()) normalized += ' ';
      normalized += fold(character);
    }
    after_space = is_space;
  }
  return normalized;
}

bool is_chinese_query(std::string_view query) {
  return std::ranges::any_of(to_code_points(query), is_ideograph);
}

}  // namespace lumaquill
