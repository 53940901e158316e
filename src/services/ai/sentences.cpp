/*
 * Cuts text into paragraphs and sentences, trimming the pieces and dropping blank ones. Sentence
 * boundaries come from ICU, which reads a masked copy where line ends and the periods of titles
 * are hidden. The copy is as long as the original, so the byte offsets found in it can slice the
 * original text.
 */
#include "services/ai/sentences.hpp"

#include <unicode/brkiter.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include "support/text.hpp"

namespace lumaquill::services::ai {
namespace {

constexpr std::array<std::string_view, 8> kTitles = {"Mr", "Mrs", "Ms", "Dr", "Prof", "Sr", "Jr", "St"};

bool is_letter(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool is_word_character(char byte) {
  return is_letter(byte) || (byte >= '0' && byte <= '9') || byte == '_';
}

// Collects the word backwards from the period at `stop`. "Dr. Smith" passes; "Dr.Smith" fails for
// want of a gap, and "Dr. 5" because no letter follows.
bool ends_title_before_name(std::string_view text, std::size_t stop) {
  auto start = stop;
  while (start > 0 && is_word_character(text[start - 1])) --start;
  const auto name = text.find_first_not_of(" \t", stop + 1);
  return std::ranges::count(kTitles, text.substr(start, stop - start)) > 0 && name != text.npos &&
         name > stop + 1 && is_letter(text[name]);
}

/// The text with its false boundaries covered, byte for byte, so that positions hold for both.
std::string masked(std::string_view text, std::string_view language) {
  std::string mask(text);
  // ICU ends a sentence at a line break, which would cut one that merely wraps onto the next line.
  std::ranges::replace_if(
      mask, [](char byte) { return byte == '\n' || byte == '\r'; }, ' ');
  if (language != "en") return mask;
  for (auto stop = mask.find('.'); stop != mask.npos; stop = mask.find('.', stop + 1)) {
    // One byte replaces one byte, which keeps later offsets right.
    if (ends_title_before_name(mask, stop)) mask[stop] = '_';
  }
  return mask;
}

void keep_unless_blank(std::vector<std::string>& pieces, std::string_view piece) {
  if (auto text = trim(piece); !text.empty()) pieces.push_back(std::move(text));
}

}  // namespace

std::vector<std::string> split_paragraphs(std::string_view text, bool line_breaks) {
  std::vector<std::string> paragraphs;
  std::string paragraph;
  for (const auto& line : split(replace_all(replace_all(text, "\r\n", "\n"), "\r", "\n"), '\n')) {
    paragraph += line + '\n';
    // Without `line_breaks`, only a blank line closes a paragraph: the lines "a", "b", "" and "c"
    // give "a" with "b" as one piece, then "c". With it, they give three pieces.
    if (!line_breaks && !trim(line).empty()) continue;
    keep_unless_blank(paragraphs, paragraph);
    paragraph.clear();
  }
  // The last paragraph needs no blank line after it, so what is left over is kept here.
  keep_unless_blank(paragraphs, paragraph);
  return paragraphs;
}

std::vector<std::string> split_sentences(std::string_view text, std::string_view language) {
  const auto mask = masked(text, language);
  UErrorCode status = U_ZERO_ERROR;
  // Over UTF-8, ICU reports positions in bytes, as the slicing below needs. It reads `mask` in
  // place, so `mask` has to outlive the iteration.
  const icu::LocalUTextPointer bytes(utext_openUTF8(nullptr, mask.data(), std::ssize(mask), &status));
  const std::unique_ptr<icu::BreakIterator> boundaries(
      icu::BreakIterator::createSentenceInstance(icu::Locale(std::string(language).c_str()), status));
  // The iterator may be null when its creation failed, so the status is looked at before it is
  // used.
  if (U_SUCCESS(status)) boundaries->setText(bytes.getAlias(), status);
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));

  std::vector<std::string> sentences;
  auto start = boundaries->first();
  for (auto end = boundaries->next(); end != icu::BreakIterator::DONE; end = boundaries->next()) {
    keep_unless_blank(sentences, text.substr(start, end - start));
    start = end;
  }
  return sentences;
}

}  // namespace lumaquill::services::ai
