#pragma once

#include <string_view>

/// The statements of a search. All return the same twelve columns; docs/search-pack.md lists the scores.
namespace lumaquill::search_pack {

/// ?1 is the query and ?2 the most rows. An entry may appear twice, by its meaning and by a term.
inline constexpr std::string_view kChineseSql = R"sql(
        SELECT entry_id, content_type, target_key, display_text, normalized_text,
               meaning_zh, ipa_us, ipa_uk, source_label, popularity_rank,
               match_score, '' AS matched_term
          FROM (
            SELECT e.entry_id, e.content_type, e.target_key, e.display_text,
                   e.normalized_text, e.meaning_zh, e.ipa_us, e.ipa_uk,
                   e.source_label, e.popularity_rank,
                   CASE
                     WHEN e.meaning_norm = ?1
                       THEN CASE e.content_type WHEN 'word' THEN 30 ELSE 31 END
                     WHEN instr(e.meaning_norm, ?1) = 1
                       THEN CASE e.content_type WHEN 'word' THEN 32 ELSE 33 END
                     ELSE CASE e.content_type WHEN 'word' THEN 40 ELSE 41 END
                   END AS match_score
              FROM entries e
             WHERE instr(e.meaning_norm, ?1) > 0
            UNION ALL
            SELECT e.entry_id, e.content_type, e.target_key, e.display_text,
                   e.normalized_text, e.meaning_zh, e.ipa_us, e.ipa_uk,
                   e.source_label, e.popularity_rank, 20 AS match_score
              FROM chinese_terms c
              JOIN entries e ON e.entry_id = c.entry_id
             WHERE c.normalized_term = ?1
          )
         ORDER BY match_score, popularity_rank, length(display_text),
                  normalized_text COLLATE BINARY, target_key COLLATE BINARY
         LIMIT ?2
    )sql";

/// ?1 is the query, ?2 its LIKE prefix pattern and ?3 the most rows.
inline constexpr std::string_view kEnglishSql = R"sql(
        SELECT e.entry_id, e.content_type, e.target_key, e.display_text,
               e.normalized_text, e.meaning_zh, e.ipa_us, e.ipa_uk,
               e.source_label, e.popularity_rank,
               MIN(CASE
                 WHEN t.term_norm = ?1 AND t.term_kind != 'lexical_alias'
                   THEN CASE e.content_type WHEN 'word' THEN 0 ELSE 1 END
                 WHEN t.term_norm = ?1
                   THEN CASE e.content_type WHEN 'word' THEN 2 ELSE 3 END
                 WHEN t.term_norm LIKE ?2 ESCAPE '\' AND t.term_kind != 'lexical_alias'
                   THEN CASE e.content_type WHEN 'word' THEN 10 ELSE 11 END
                 ELSE CASE e.content_type WHEN 'word' THEN 12 ELSE 13 END
               END) AS match_score,
               '' AS matched_term
          FROM english_terms t
          JOIN entries e ON e.entry_id = t.entry_id
         WHERE t.term_norm = ?1 OR t.term_norm LIKE ?2 ESCAPE '\'
         GROUP BY e.entry_id
         ORDER BY match_score, e.popularity_rank, length(e.display_text),
                  e.normalized_text COLLATE BINARY, e.target_key COLLATE BINARY
         LIMIT ?3
    )sql";

/// Candidates for a mistyped word. `{}` takes a `?` for each deletion key.
inline constexpr std::string_view kDeletionSql = R"sql(
        SELECT e.entry_id, e.content_type, e.target_key, e.display_text,
               e.normalized_text, e.meaning_zh, e.ipa_us, e.ipa_uk,
               e.source_label, e.popularity_rank, 0 AS match_score,
               t.term_norm AS matched_term
          FROM english_deletes d
          JOIN english_terms t ON t.term_id = d.term_id
          JOIN entries e ON e.entry_id = t.entry_id
         WHERE d.delete_key IN ({}) AND t.term_kind = 'headword'
         GROUP BY e.entry_id, t.term_id
         ORDER BY e.popularity_rank, e.entry_id, t.term_id
         LIMIT 160
        )sql";

/// Candidates for a mistyped phrase or a very long word. `{}` takes a `?` for each trigram.
inline constexpr std::string_view kTrigramSql = R"sql(
        SELECT e.entry_id, e.content_type, e.target_key, e.display_text,
               e.normalized_text, e.meaning_zh, e.ipa_us, e.ipa_uk,
               e.source_label, e.popularity_rank, 0 AS match_score,
               t.term_norm AS matched_term
          FROM english_trigrams g
          JOIN english_terms t ON t.term_id = g.term_id
          JOIN entries e ON e.entry_id = t.entry_id
         WHERE g.trigram IN ({})
         GROUP BY t.term_id
         ORDER BY count(*) DESC, e.popularity_rank, e.entry_id, t.term_id
         LIMIT 160
        )sql";

}  // namespace lumaquill::search_pack
