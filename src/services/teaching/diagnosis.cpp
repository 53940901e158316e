/*
 * Gathers the facts for a diagnosis of the caller's own learning, from accuracy by direction to
 * streaks and recommended words. The wrong words are read once, worst first, and three lists are
 * derived from them in memory; the other facts come from their own queries. Direction accuracy
 * also feeds the recommendations, so it must be computed before them. Study days are compared as
 * date texts, against one `today` taken at the start.
 */
#include <algorithm>
#include <cmath>

#include "services/dictation/dictation.hpp"
#include "services/teaching/handlers.hpp"

namespace lumaquill::services::teaching {
namespace {

constexpr auto kRecent = std::chrono::days(7);
/// Somebody who took longer had left the question.
constexpr int kLongestResponseMs = 120'000;
// Used for two things: a word's errors in the last seven days, and a confusion pair's count over
// all time.
constexpr int kRepeatedFrom = 2;
constexpr int kStubbornFrom = 3;
constexpr int kRecoveredStreak = 3;
constexpr int kMostRecommendations = 50;
constexpr int kMostConfusionPairs = 20;
constexpr int kAnswersToJudgeADirection = 5;
// In percentage points.
constexpr double kTellingGap = 15;

// Without answers the counts are 0 but `accuracy_percent` is null, since avg() of no rows is null.
Json direction_facts(Call& call, const char* direction) {
  return call.db.row(R"(
    SELECT count(*) AS total_count, count(*) FILTER (WHERE first_attempt_correct) AS correct_count,
           count(*) FILTER (WHERE NOT first_attempt_correct) AS wrong_count,
           100 * avg(first_attempt_correct) AS accuracy_percent
      FROM counted_answers WHERE user_id = ?1 AND direction = ?2)",
                     {call.caller.id, direction});
}

Json directions(Call& call) {
  const auto to_chinese = direction_facts(call, "en_to_zh");
  const auto to_english = direction_facts(call, "zh_to_en");
  Json gap;
  // Both sides need an answer, because converting a null accuracy to a double would throw.
  // Otherwise the gap stays null.
  if (to_chinese["total_count"] > 0 && to_english["total_count"] > 0) {
    const auto exact =
        to_chinese["accuracy_percent"].get<double>() - to_english["accuracy_percent"].get<double>();
    // Rounds to two decimals: two of three right against one of two gives 16.67.
    gap = std::round(exact * 100) / 100;
  }
  return {{"en_to_zh", to_chinese}, {"zh_to_en", to_english}, {"en_minus_zh_gap_pp", gap}};
}

/// Null while neither is clearly the weaker one.
Json weaker_direction(const Json& facts) {
  // Besides asking for enough evidence, this guarantees that the gap is a number when it is read
  // below.
  if (facts["en_to_zh"]["total_count"] < kAnswersToJudgeADirection ||
      facts["zh_to_en"]["total_count"] < kAnswersToJudgeADirection) {
    return nullptr;
  }
  const double gap = facts["en_minus_zh_gap_pp"];
  // A gap of exactly 15 already counts. With 80 against 60 the gap is 20, so zh_to_en is the
  // weaker; with 70 against 60 neither is.
  if (std::abs(gap) < kTellingGap) return nullptr;
  return gap > 0 ? "zh_to_en" : "en_to_zh";
}

/// Every official word that was ever answered wrongly, the worst first. It is `settled` once it is mastered
/// or has been reviewed correctly several times in a row.
Json wrong_words(Call& call) {
  // A word's direction is the one with more than half of its errors, and a tie goes to zh_to_en:
  // two of four gives 4 > 4, which is false. The outer coalesce makes words without progress or
  // marks unsettled instead of null. The seven-day limit is compared as text, so `to_iso` must
  // write times in the form that `created_at` has.
  return call.db.rows(R"(
    SELECT word_id, lemma AS word, words.meaning_zh, wrong_all_time, wrong_7d, direction,
           coalesce(is_mastered_override OR mastery_stage = 'mastered' OR review_correct_streak >= ?3, 0)
             AS "settled:bool"
      FROM (SELECT user_id, word_id, count(*) AS wrong_all_time, sum(created_at >= ?2) AS wrong_7d,
                   iif(2 * sum(direction = 'en_to_zh') > count(*), 'en_to_zh', 'zh_to_en') AS direction
              FROM learning_events WHERE user_id = ?1 AND voided_at IS NULL AND NOT first_attempt_correct
             GROUP BY word_id)
      JOIN words ON words.id = word_id
      LEFT JOIN user_word_progress USING (user_id, word_id)
      LEFT JOIN user_word_marks USING (user_id, word_id)
     ORDER BY wrong_all_time DESC, wrong_7d DESC, lemma)",
                      {call.caller.id, to_iso(call.now - kRecent), kRecoveredStreak});
}

// Sorts a copy, so the caller's list stays in all-time order. The sort is stable, which keeps the
// worst word first among those with equal recent errors.
Json::array_t recent_first(Json::array_t words) {
  std::stable_sort(words.begin(), words.end(),
                   [](const Json& left, const Json& right) { return left["wrong_7d"] > right["wrong_7d"]; });
  return words;
}

Json repeated_errors(const Json& wrong) {
  auto words = Json::array();
  int events = 0;
  for (const auto& word : recent_first(wrong)) {
    // Stopping here is right only because the list is sorted by this count. With counts 3, 2 and
    // 1, two words and five events are reported.
    if (word["wrong_7d"] < kRepeatedFrom) break;
    events += word["wrong_7d"].get<int>();
    words.push_back(word);
  }
  return {{"word_count_7d", words.size()}, {"wrong_event_count_7d", events}, {"words", words}};
}

Json stubborn_words(const Json& wrong) {
  auto words = Json::array();
  for (const auto& word : wrong) {
    if (word["wrong_all_time"] >= kStubbornFrom && word["settled"] == false) words.push_back(word);
  }
  return words;
}

// Words without recent errors are included, just later. A clearly weaker direction replaces each
// word's own; without one, the word's own is used.
Json recommendations(const Json& wrong, const Json& weaker) {
  auto words = Json::array();
  for (const auto& word : recent_first(wrong)) {
    if (word["settled"] == true) continue;
    words.push_back(
        {{"word_id", word["word_id"]}, {"direction", weaker.is_null() ? word["direction"] : weaker}});
    if (words.size() == kMostRecommendations) break;
  }
  return words;
}

Json confusion_pairs(Call& call) {
  // The pairs are directed: taking a for b and taking b for a are counted apart. Answers where no
  // other official word was clicked first drop out in the join.
  return call.db.rows(R"(
    SELECT target.lemma AS target_word, selected.lemma AS selected_word, target.meaning_zh,
           count(*) AS wrong_count
      FROM learning_events
      JOIN words AS target ON target.id = word_id
      JOIN words AS selected ON selected.id = first_clicked_option_word_id AND selected.id <> word_id
     WHERE user_id = ?1 AND voided_at IS NULL AND NOT first_attempt_correct
     GROUP BY target.id, selected.id HAVING count(*) >= ?2
     ORDER BY wrong_count DESC, max(created_at) DESC, target_word, selected_word LIMIT ?3)",
                      {call.caller.id, kRepeatedFrom, kMostConfusionPairs});
}

Json response_time(Call& call) {
  // The average is null when no answer falls within the limits; zero and missing times are left
  // out.
  return call.db.row(R"(
    SELECT count(*) AS answered_count, avg(response_time_ms) AS average_ms
      FROM counted_answers WHERE user_id = ?1 AND response_time_ms BETWEEN 1 AND ?2)",
                     {call.caller.id, kLongestResponseMs});
}

Json overdue(Call& call, const std::string& today) {
  // Due times are moved back four hours in local time, so one at 03:30 belongs to the day before,
  // like the study day itself. If today is the 20th, the 19th is overdue, and the 12th is the
  // latest day that is over seven days late.
  return call.db.row(R"(
    SELECT count(*) AS total_count, count(*) FILTER (WHERE due_day < date(?2, '-7 days')) AS over_7_days_count
      FROM (SELECT date(next_due_at, 'localtime', '-4 hours') AS due_day
              FROM progress_in_study WHERE user_id = ?1 AND first_studied_at IS NOT NULL)
     WHERE due_day < ?2)",
                     {call.caller.id, today});
}

/// A streak stands until a whole day has gone by without study.
Json continuity(Call& call, const std::string& today) {
  // Numbers the active days from the latest back and counts those whose distance from it equals
  // their place less one. Days 10, 9, 8 and 6 have distances 0, 1, 2 and 4 against 0, 1, 2 and 3,
  // so the streak is 3. After a gap the distance stays ahead, so no earlier day counts again. If
  // today is the 12th, the latest day is before the 11th and the streak is 0.
  return call.db.row(R"(
    SELECT count(*) AS total_active_days,
           count(*) FILTER (WHERE latest >= date(?2, '-1 day')
                              AND julianday(latest) - julianday(study_date) = place - 1) AS current_streak_days
      FROM (SELECT study_date, max(study_date) OVER () AS latest,
                   row_number() OVER (ORDER BY study_date DESC) AS place
              FROM study_daily
             WHERE user_id = ?1 AND max(new_words, new_phrases, reviewed_words, reviewed_phrases, total_actions,
                                        phrase_total_actions, study_seconds, phrase_study_seconds) > 0))",
                     {call.caller.id, today});
}

}  // namespace

Json get_learning_diagnosis_facts(Call& call, const Fields&) {
  const auto today = current_study_day(call);
  const auto wrong = wrong_words(call);
  Json facts;
  facts["history"] =
      call.db.row("SELECT count(*) AS event_count FROM counted_answers WHERE user_id = ?1", {call.caller.id});
  facts["directions"] = directions(call);
  facts["repeated_errors"] = repeated_errors(wrong);
  facts["stubborn_words"] = stubborn_words(wrong);
  facts["confusion_pairs"] = confusion_pairs(call);
  facts["self_assessment_errors"]["by_type"] = self_assessment_errors(call, call.caller.id);
  facts["response_time"] = response_time(call);
  facts["overdue"] = overdue(call, today);
  facts["continuity"] = continuity(call, today);
  // Reads `directions` back from `facts`, so this must stay below the line that sets it.
  facts["training_recommendations"] = recommendations(wrong, weaker_direction(facts["directions"]));
  facts["has_learning_data"] = facts["history"]["event_count"] > 0;
  return facts;
}

}  // namespace lumaquill::services::teaching
