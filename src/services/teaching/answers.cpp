/*
 * Reads answer history in two ways: the latest answers of a student the caller may read, and the
 * caller's own wrongly answered words, page by page. Both go through `counted_answers`. The word
 * summary puts one shared WITH clause in front of two queries, so that the page and the totals
 * count the same groups.
 */
#include <limits>

#include "services/teaching/handlers.hpp"

namespace lumaquill::services::teaching {
namespace {

constexpr Range kRecordsPerRead = {1, 30};
constexpr Range kWordsPerPage = {1, 200};
constexpr Range kOffsets = {0, std::numeric_limits<int>::max()};

/// Official words and the learner's own single words, counted by their spelling.
constexpr auto kWrongWords = R"(
  WITH wrong AS (
    SELECT content_type, content_id, count(*) AS times, max(created_at) AS last_at
      FROM counted_answers WHERE user_id = ?1 AND NOT first_attempt_correct GROUP BY 1, 2),
  named AS (
    SELECT words.id AS word_id, lemma AS word, meaning_zh, times, last_at
      FROM wrong JOIN words ON content_type = 'word' AND words.id = content_id
    UNION ALL
    SELECT NULL, display_text, meaning_zh, times, last_at
      FROM wrong JOIN own_entry_wordings ON content_type = 'unmatched' AND user_entry_id = content_id
     WHERE instr(display_text, ' ') = 0),
  wrong_words AS (
    SELECT word_id, word, meaning_zh, sum(times) AS wrong_count, max(last_at) AS last_wrong_at
      FROM named GROUP BY lower(word)) )";

}  // namespace

Json get_student_recent_learning_records(Call& call, const Fields& arguments) {
  const auto student_id = readable_student(call, arguments);
  // The inner query picks the newest answers and the outer one sorts again, since SQL does not
  // promise to keep a subquery's order. `event_id` settles equal times.
  return call.db.rows(R"(
    SELECT user_id, event_id, content_type, direction, created_at,
           first_attempt_correct AS "first_attempt_correct:bool",
           CASE content_type
             WHEN 'word' THEN (SELECT lemma FROM words WHERE id = content_id)
             WHEN 'phrase' THEN (SELECT display FROM phrases WHERE id = content_id)
             ELSE (SELECT display_text FROM own_entry_wordings WHERE user_entry_id = content_id)
           END AS word
      FROM (SELECT * FROM counted_answers WHERE user_id = ?1 ORDER BY created_at DESC, event_id LIMIT ?2)
     ORDER BY created_at DESC, event_id)",
                      {student_id, arguments.integer("p_limit", kRecordsPerRead)});
}

Json get_word_error_summary(Call& call, const Fields& arguments) {
  const auto limit = arguments.integer("p_limit", kWordsPerPage);
  const auto offset = arguments.integer("p_offset", kOffsets);
  // Where an official and an own word share a spelling, SQLite takes `word_id` and `meaning_zh`
  // from the one missed last, as they are bare columns beside a single max(). Sorting by word last
  // keeps the order of pages fixed.
  const auto items = call.db.rows(std::string(kWrongWords) + R"(
    SELECT * FROM wrong_words ORDER BY wrong_count DESC, last_wrong_at DESC, word LIMIT ?2 OFFSET ?3)",
                                  {call.caller.id, limit, offset});
  auto summary = call.db.row(std::string(kWrongWords) + R"(
    SELECT count(*) AS total_error_words, coalesce(sum(wrong_count), 0) AS total_wrong_events FROM wrong_words)",
                             {call.caller.id});
  // With 35 words, offset 20 and limit 10, 30 is below 35 and becomes the next offset. From offset
  // 30 the sum is 40, so there is no more and the next offset is null.
  const bool has_more = offset + limit < summary["total_error_words"].get<std::int64_t>();
  summary.update({{"items", items},
                  {"limit", limit},
                  {"offset", offset},
                  {"has_more", has_more},
                  {"next_offset", has_more ? Json(offset + limit) : Json()}});
  return summary;
}

}  // namespace lumaquill::services::teaching
