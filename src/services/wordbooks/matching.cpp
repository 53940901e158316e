/*
 * Suggests, for texts a user wants in a book, the official words and phrases they may stand for.
 * Each text is normalized, looked up in one query that ranks the candidates, and returned with the
 * best one spelled out and the full list beside it. Nothing is stored.
 */
#include "services/wordbooks/books.hpp"

namespace lumaquill::services::wordbooks {
namespace {

constexpr auto kAssociationVersion = "sql-foundation-v2";

/// The official items that a text may stand for, best first: itself, then the words it is a form or another
/// spelling of. Each is listed once, under its best way of matching.
constexpr auto kCandidates = R"(
  WITH word_matches (stage, word_id, match_status, confidence) AS (
    SELECT 0, id, 'exact', 1.0 FROM words WHERE normalized_lemma = ?1
    UNION ALL
    SELECT 2, word_id, 'inflection', confidence FROM word_inflections WHERE form_text = ?1
    UNION ALL
    SELECT 3, word_id, 'variant', 0.9 FROM dictionary_english_terms JOIN dictionary_entries USING (entry_id)
    WHERE term_norm = ?1 AND term_kind = 'lexical_alias'
  )
  SELECT word_id, phrase_id, match_status, confidence, display_text, meaning_zh FROM (
    SELECT min(stage) AS stage, word_id, NULL AS phrase_id, match_status, confidence, lemma AS display_text,
           meaning_zh, frequency_rank
    FROM word_matches JOIN words ON id = word_id GROUP BY word_id
    UNION ALL
    SELECT iif(?2 = 'phrase', -1, 1), NULL, id, 'phrase', 1.0, display, meaning_zh, 0 FROM phrases
    WHERE normalized = ?1
  )
  ORDER BY stage, confidence DESC, frequency_rank)";

Json preview_row(Call& call, const Fields& item, std::size_t source_order) {
  const auto input = item.text("input_text", kTextCharacters);
  const auto normalized = normalize_vocabulary_text(input);
  // The type only changes the ranking. A text sent as "word" can still get a phrase as a
  // candidate, and the reverse.
  const auto type = item.has("lexical_type") ? item.one_of("lexical_type", {"word", "phrase"}) : "";
  // Lower stages win: exact word 0, inflection 2, variant 3. A phrase ranks at -1 when the text
  // was sent as a phrase, otherwise at 1, between the exact word and the inflections. Ties go to
  // the higher confidence, then to the lower frequency rank. A word that matches both exactly and
  // as an inflection appears once, as exact.
  const auto candidates = call.db.rows(kCandidates, {normalized, type});
  // Without candidates the object holds only a status, which is why the other fields are read
  // through member().
  const auto best = candidates.empty() ? Json{{"match_status", "unmatched"}} : candidates.front();
  return {{"source_order", source_order},
          {"input_text", input},
          {"normalized_text", normalized},
          {"match_status", best["match_status"]},
          {"match_confidence", member(best, "confidence")},
          {"matched_word_id", member(best, "word_id")},
          {"matched_phrase_id", member(best, "phrase_id")},
          {"matched_display", member(best, "display_text")},
          {"official_meaning_zh", member(best, "meaning_zh")},
          {"candidates", candidates}};
}

Json preview_user_vocabulary_matches(Call& call, const Fields& arguments) {
  auto rows = Json::array();
  for (const auto& item : arguments.objects("p_items", kItemsPerBook)) {
    // Numbering starts at 1 and follows the order sent, so rows can be paired with the input.
    rows.push_back(preview_row(call, item, rows.size() + 1));
  }
  return {{"association_version", kAssociationVersion}, {"items", std::move(rows)}};
}

}  // namespace

void register_matching(Registry& registry) {
  registry.rpcs.push_back({"preview_user_vocabulary_matches", Access::read, preview_user_vocabulary_matches,
                           Audience::signed_in, kLargestBookBytes});
}

}  // namespace lumaquill::services::wordbooks
