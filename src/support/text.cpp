/*
 * Text helpers for UTF-8 strings. Whatever depends on characters goes through ICU's UTF-16 strings
 * by way of `to_icu` and `from_icu`, which turns malformed bytes into U+FFFD, so those results are
 * valid UTF-8. `to_ascii_lower`, `split` and `replace_all` work on bytes and repair nothing.
 */
#include "support/text.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <stdexcept>

namespace lumaquill {
namespace {

icu::UnicodeString to_icu(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string from_icu(const icu::UnicodeString& text) {
  std::string bytes;
  text.toUTF8String(bytes);
  return bytes;
}

bool is_white_space(char32_t character) {
  return u_isUWhiteSpace(static_cast<UChar32>(character));
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  // Text is valid when the round trip changes nothing; a genuine U+FFFD survives it.
  return to_valid_utf8(bytes) == bytes;
}

std::string to_valid_utf8(std::string_view bytes) {
  return from_icu(to_icu(bytes));
}

std::u32string to_code_points(std::string_view text) {
  const auto units = to_icu(text);
  std::u32string code_points;
  // Steps by whole characters, since one beyond U+FFFF takes two units: "a" and U+1F600 fill three
  // units and give two code points.
  for (int32_t index = 0; index < units.length(); index = units.moveIndex32(index, 1)) {
    code_points.push_back(static_cast<char32_t>(units.char32At(index)));
  }
  return code_points;
}

std::string to_utf8(std::u32string_view code_points) {
  icu::UnicodeString units;
  for (const char32_t character : code_points) units.append(static_cast<UChar32>(character));
  return from_icu(units);
}

std::size_t count_characters(std::string_view text) {
  return static_cast<std::size_t>(to_icu(text).countChar32());
}

std::string first_characters(std::string_view text, std::size_t count) {
  return to_utf8(to_code_points(text).substr(0, count));
}

std::string normalize_nfkc(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const auto* normalizer = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("the Unicode normalisation data is missing");
  return from_icu(normalizer->normalize(to_icu(text), status));
}

std::string to_lower(std::string_view text) {
  // The root locale keeps the result independent of the system's language; Turkish rules would
  // lower "I" differently.
  return from_icu(to_icu(text).toLower(icu::Locale::getRoot()));
}

std::string to_ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& byte : lower) {
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
  }
  return lower;
}

std::string trim(std::string_view text) {
  const auto characters = to_code_points(text);
  const auto first = std::find_if_not(characters.begin(), characters.end(), is_white_space);
  // `base()` is one past the last character kept. In blank text `first` is the end and `last` the
  // beginning, hence the comparison.
  const auto last = std::find_if_not(characters.rbegin(), characters.rend(), is_white_space).base();
  return first < last ? to_utf8(std::u32string_view(first, last)) : std::string();
}

// There is one piece more than there are separators: "a,,b" gives "a", "" and "b", and empty text
// gives one empty piece.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (auto end = text.find(separator); end != text.npos; end = text.find(separator)) {
    pieces.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  pieces.emplace_back(text);
  return pieces;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  // The search resumes after each match, so inserted text is not searched again: "aaa" with "aa"
  // replaced by "b" gives "ba". An empty `from` would match forever and leaves the text as it is.
  for (auto at = text.find(from); !from.empty() && at != text.npos; at = text.find(from)) {
    replaced.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return replaced.append(text);
}

}  // namespace lumaquill
