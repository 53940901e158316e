/*
 * Compares and shortens dictionary meanings written in Chinese. The comparison looks for a common
 * character or a common idea. The shortening goes line by line: it sets the part of speech aside,
 * splits the rest into senses, picks some of them at even steps and joins everything again. Single
 * characters are compared as code points, since a Chinese character takes several bytes in UTF-8.
 */
#include "services/lexicon/meanings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "support/text.hpp"

namespace lumaquill::services {
namespace {

constexpr std::size_t kLinesShown = 2;
// For the whole meaning, not for each line: one line shows up to four senses, two lines up to two
// each.
constexpr std::size_t kSensesShown = 4;
/// Meanings may share these without being alike.
constexpr std::u32string_view kFillerCharacters = U"的地得使";
/// Each names one idea in words that have no character in common.
constexpr std::array kSameIdeas = {"边界 边境 边疆 边陲 国界 国境 疆界",
                                   "开始 开端 起始 着手",
                                   "结束 完成 终止 完毕",
                                   "影响 作用",
                                   "选择 挑选 选取",
                                   "疲惫 疲倦 劳累 耗尽 力尽 力竭"};

bool names_idea(std::string_view meaning, const char* idea) {
  // A word counts wherever it stands in the meaning, so "影响力" names the idea of "影响".
  return std::ranges::any_of(split(idea, ' '),
                             [&](const std::string& word) { return meaning.find(word) != meaning.npos; });
}

/// Splits at the separators outside brackets, so that "(指人,动物)成熟" stays one sense.
std::vector<std::string> senses_in(std::string_view text) {
  const auto is_one_of = [](char32_t character, std::u32string_view set) {
    return set.find(character) != set.npos;
  };
  // Starts with one empty piece so that `back()` is valid from the first character on.
  std::vector<std::u32string> pieces(1);
  int depth = 0;
  for (const char32_t character : to_code_points(text)) {
    if (is_one_of(character, U"([【")) depth += 1;
    // A closing bracket without an opening one must not take the depth below 0, or the separators
    // after it would no longer split.
    if (is_one_of(character, U")]】")) depth = std::max(0, depth - 1);
    if (depth == 0 && is_one_of(character, U";,、/")) {
      pieces.emplace_back();
    } else {
      pieces.back() += character;
    }
  }
  std::vector<std::string> senses;
  for (const auto& piece : pieces) {
    if (auto sense = trim(to_utf8(piece)); !sense.empty()) senses.push_back(std::move(sense));
  }
  return senses;
}

/// At most `count` senses, from the first to the last at even steps.
std::vector<std::string> spread(const std::vector<std::string>& senses, std::size_t count) {
  if (senses.size() <= count) return senses;
  std::vector<std::string> chosen;
  for (std::size_t index = 0; index < count; ++index) {
    // `count` must be at least 2 here, or the divisor is 0; the caller passes 4 or 2. Five senses
    // and a count of 4 give 0, 1.33, 2.67 and 4, hence the places 0, 1, 3 and 4.
    const double place = static_cast<double>(index * (senses.size() - 1)) / static_cast<double>(count - 1);
    chosen.push_back(senses.at(std::lround(place)));
  }
  return chosen;
}

/// With the space after it; 0 for a line without a part of speech.
std::size_t label_length(std::string_view line) {
  const auto end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz./");
  // In "n. 节目" the first other character is the space at 2, the two characters from 1 are ". ",
  // and the length is 3. Without that space the result is 0.
  return end != line.npos && end > 0 && line.substr(end - 1, 2) == ". " ? end + 1 : 0;
}

}  // namespace

bool may_mean_the_same(std::string_view left, std::string_view right) {
  const auto others = to_code_points(right);
  const auto is_shared = [&](char32_t character) {
    const bool chinese = character >= U'一' && character <= U'鿿';
    return chinese && kFillerCharacters.find(character) == kFillerCharacters.npos &&
           others.find(character) != others.npos;
  };
  const auto both_name = [&](const char* idea) { return names_idea(left, idea) && names_idea(right, idea); };
  // "开始" and "着手" share no character but belong to one idea, so they match by the second test.
  return std::ranges::any_of(to_code_points(left), is_shared) || std::ranges::any_of(kSameIdeas, both_name);
}

std::string representative_meaning(std::string_view meaning) {
  // NFKC turns full-width brackets, commas and semicolons into the ASCII ones that `senses_in`
  // looks for.
  auto lines = split(normalize_nfkc(meaning), '\n');
  // Must be read before the resize, which hides that lines were cut.
  bool shortened = lines.size() > kLinesShown;
  lines.resize(std::min(lines.size(), kLinesShown));
  const auto per_line = kSensesShown / lines.size();
  for (auto& line : lines) {
    const auto label = line.substr(0, label_length(line));
    const auto senses = senses_in(line.substr(label.size()));
    shortened |= senses.size() > per_line;
    line = fmt::format("{}{}", label, fmt::join(spread(senses, per_line), "；"));
  }
  const auto text = fmt::to_string(fmt::join(lines, "\n"));
  // A shortened text that already ends in three dots gets no second set.
  return shortened && !text.ends_with("...") ? text + "..." : text;
}

}  // namespace lumaquill::services
