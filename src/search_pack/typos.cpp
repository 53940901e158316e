/*
 * Produces the lookup keys for a query that may be mistyped, and measures how far a candidate is
 * from it. deletion_keys and trigrams turn the query into UTF-8 keys, allowed_distance gives the
 * limit, and edit_distance gives the number to compare with it. They share no state, only the
 * constants below, and they count code points, not bytes.
 */
#include "search_pack/typos.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "support/text.hpp"

namespace lumaquill::search_pack {
namespace {

constexpr std::size_t kTwoErrorsFrom = 5;
constexpr std::size_t kThreeErrorsFrom = 13;
constexpr std::size_t kMaxDeletionKeys = 700;
constexpr std::size_t kTrigramLength = 3;

}  // namespace

std::vector<std::string> deletion_keys(std::u32string_view query) {
  const int depth = query.size() < kTwoErrorsFrom ? 1 : 2;
  std::vector<std::string> keys{to_utf8(query)};
  std::unordered_set<std::u32string> seen;
  std::vector<std::u32string> level{std::u32string(query)};
  for (int deleted = 0; deleted < depth; ++deleted) {
    std::vector<std::u32string> next_level;
    for (const std::u32string& text : level) {
      for (std::size_t position = 0; position < text.size(); ++position) {
        const std::u32string shorter = std::u32string(text).erase(position, 1);
        // Both deletions of an "a" from "aab" leave "ab", which is kept once.
        if (shorter.empty() || !seen.insert(shorter).second) continue;
        keys.push_back(to_utf8(shorter));
        next_level.push_back(shorter);
      }
    }
    level = std::move(next_level);
  }
  // Keys stand in order of deletions, so the cut takes those with two deletions first. It starts
  // to matter at 37 different characters: 1 + 37 + 666 = 704 keys.
  keys.resize(std::min(keys.size(), kMaxDeletionKeys));
  return keys;
}

std::vector<std::string> trigrams(std::u32string_view query) {
  const std::u32string padded = U'^' + std::u32string(query) + U'$';
  std::vector<std::string> distinct;
  // One character gives one run, "^a$"; an empty query gives none, as "^$" is too short.
  for (std::size_t start = 0; start + kTrigramLength <= padded.size(); ++start) {
    const std::string trigram = to_utf8(padded.substr(start, kTrigramLength));
    if (std::ranges::find(distinct, trigram) == distinct.end()) distinct.push_back(trigram);
  }
  return distinct;
}

std::size_t allowed_distance(std::u32string_view query) {
  // A space is enough for the limit of 3, however short the query is.
  if (query.size() >= kThreeErrorsFrom || query.find(U' ') != query.npos) return 3;
  return query.size() >= kTwoErrorsFrom ? 2 : 1;
}

std::size_t edit_distance(std::u32string_view left, std::u32string_view right) {
  // Three rows of the table: `row[j]` is the distance from the first i characters of `left` to the first j
  // of `right`.
  std::vector<std::size_t> row(right.size() + 1);
  std::iota(row.begin(), row.end(), 0);
  auto above = row;
  auto two_above = row;
  for (std::size_t i = 1; i <= left.size(); ++i) {
    // The swaps move each row up by one without copying; what lands in `row` is stale and is
    // overwritten below.
    two_above.swap(above);
    above.swap(row);
    row[0] = i;
    for (std::size_t j = 1; j <= right.size(); ++j) {
      const std::size_t replacement = left[i - 1] == right[j - 1] ? 0 : 1;
      row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + replacement});
      // From "ab" to "ba" this finds two_above[0] + 1 = 1, where replacing both letters would cost
      // 2.
      const bool is_swap = i > 1 && j > 1 && left[i - 1] == right[j - 2] && left[i - 2] == right[j - 1];
      if (is_swap) row[j] = std::min(row[j], two_above[j - 2] + 1);
    }
  }
  return row.back();
}

}  // namespace lumaquill::search_pack
