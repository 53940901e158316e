#include <fmt/core.h>

#include "services/dictionary/dictionary.hpp"
#include "support/search_text.hpp"

namespace lumaquill::services {
namespace {

constexpr Range kQueryLength = {0, 512};
constexpr Range kLimit = {1, 30};
constexpr std::int64_t kDefaultLimit = 20;

// The scores are the offline pack's. The page keeps the better of two rows for a word, and of equal ones
// ours, so a worse score here would lose the word its id. A phrase scores one more than a word.

constexpr auto kEnglishMatches = R"(
  SELECT entry_id, iif(term_norm = ?1, 0, 10) + iif(term_kind = 'lexical_alias', 2, 0) AS score, 1 AS phrase_step
  FROM dictionary_english_terms WHERE term_norm >= ?1 AND term_norm < ?1 || char(0x10FFFF))";

constexpr auto kChineseMatches = R"(
  SELECT entry_id, 20 AS score, 0 AS phrase_step FROM dictionary_chinese_terms WHERE normalized_term = ?1
  UNION ALL
  SELECT entry_id, CASE WHEN meaning_norm = ?1 THEN 30 WHEN instr(meaning_norm, ?1) = 1 THEN 32 ELSE 40 END, 1
  FROM dictionary_entries WHERE instr(meaning_norm, ?1) > 0)";

constexpr auto kBestEntries = R"(
  SELECT content_type || ':' || target_key AS result_key, content_type, word_id, phrase_id, target_key,
         display_text, meaning_zh, ipa_us, ipa_uk, source_label,
         min(score + phrase_step * (content_type = 'phrase')) AS match_score
  FROM ({}) JOIN dictionary_entries USING (entry_id)
  GROUP BY entry_id
  ORDER BY match_score, popularity_rank, length(display_text), normalized_text, target_key
  LIMIT ?2)";

Json search_dictionary(Call& call, const Fields& arguments) {
  const auto query = normalize_search_text(arguments.text("p_query", kQueryLength));
  const auto limit = arguments.has("p_limit") ? arguments.integer("p_limit", kLimit) : kDefaultLimit;
  if (query.empty()) return Json::array();
  const auto* matches = is_chinese_query(query) ? kChineseMatches : kEnglishMatches;
  return call.db.rows(fmt::format(kBestEntries, matches), {query, limit});
}

}  // namespace

void register_dictionary_search(Registry& registry) {
  registry.rpcs.push_back({"search_dictionary", Access::read, search_dictionary});
}

}  // namespace lumaquill::services
