/*
 * Builds the ranked list of a student's weak entries. The query picks entries that are still in
 * trouble and works out an age and a due flag for each row; the score is computed here from those
 * columns, rows below the threshold are dropped and the rest sorted. Access is checked while the
 * student id is read, before any progress is queried.
 */
#include <algorithm>
#include <cmath>

#include "services/teaching/handlers.hpp"

namespace lumaquill::services::teaching {
namespace {

// The learner's own list is chosen by `attentionScore` in the page, and their teacher must see the same one.
constexpr double kWeakFrom = 3;
// An entry with this many correct reviews in a row leaves the list, whatever its score would be.
constexpr int kRecoveredStreak = 3;
// Applied once per day of age: after 10 days about 0.6 of the weakness still counts, and after
// about 27 days the floor of kMinRecency takes over.
constexpr double kDailyDecay = 0.95;
constexpr double kMinRecency = 0.25;
constexpr double kErrorRateWeight = 2;
constexpr double kDueBoost = 0.8;
constexpr double kWrongBoost = 0.8;
constexpr double kStubbornDays = 90;

double boost_for_errors(double wrong_count) {
  if (wrong_count >= 3) return 2.5;
  return wrong_count == 2 ? 2 : 0;
}

double attention_score(const Json& item) {
  const double age_days = item["age_days"];
  const double wrong_count = item["wrong_count"];
  const double recency = std::max(kMinRecency, std::pow(kDailyDecay, age_days));
  // The divisor is at least 1, so an entry without reviews does not divide by zero, and the rate
  // stops at 1 when errors outnumber reviews.
  const double error_rate = std::min(1.0, wrong_count / std::max(1.0, item["review_count"].get<double>()));
  const double stubborn_boost = age_days < kStubbornDays ? boost_for_errors(wrong_count) : 0;
  const double score = item["weakness_score"].get<double>() * recency + kErrorRateWeight * error_rate +
                       (item["is_due"] == true ? kDueBoost : 0) +
                       (item["last_result"] == "wrong" ? kWrongBoost : 0) + stubborn_boost;
  // Repeated errors keep a recent entry on the list even when everything else is small: no
  // weakness and 2 errors in 40 reviews give 0.1 + 2 = 2.1, which is raised to 3. From 90 days of
  // age on, the entry has to reach 3 without this help.
  return stubborn_boost > 0 ? std::max(kWeakFrom, score) : score;
}

// The age falls back from the last weak event to the last state change or review, and then to now,
// so an entry without any of these times has age 0. An entry first studied today is not due yet,
// and a missing date also means not due.
Json candidates(Call& call, const std::string& student_id) {
  return call.db.rows(R"(
    SELECT progress.*, user_id AS student_id, user_id AS owner_id,
           words.id AS word_id, phrases.id AS phrase_id,
           coalesce(words.lemma, phrases.display, own.display_text) AS display_text,
           coalesce(words.meaning_zh, phrases.meaning_zh, own.meaning_zh) AS meaning_zh,
           coalesce(words.lexical_type, own.lexical_type, content_type) AS lexical_type,
           coalesce(words.exam_tags, '[]') AS "source_book_codes:json",
           own.revision_id AS source_revision_id, own.wordbook_id AS source_user_wordbook_id,
           coalesce(date(next_due_at, 'localtime', '-4 hours') <= ?3
                    AND date(first_studied_at, 'localtime', '-4 hours') < ?3, 0) AS "is_due:bool",
           max(0, julianday(?2) - julianday(coalesce(last_weak_event_at,
             iif(last_result = 'wrong', client_state_updated_at, last_reviewed_at), ?2))) AS age_days
      FROM (SELECT * FROM progress_in_study
             WHERE user_id = ?1 AND (weakness_score > 0 OR wrong_count > 0)
               AND mastery_stage <> 'mastered' AND review_correct_streak < ?4) AS progress
      LEFT JOIN words ON content_type = 'word' AND words.id = content_id
      LEFT JOIN phrases ON content_type = 'phrase' AND phrases.id = content_id
      LEFT JOIN (SELECT * FROM own_entry_wordings WHERE user_entry_id IN
                   (SELECT user_entry_id FROM progress_in_study WHERE user_id = ?1)) AS own USING (user_entry_id)
     ORDER BY content_type, content_id)",
                      {student_id, call.now_iso(), current_study_day(call), kRecoveredStreak});
}

}  // namespace

/// Due ones first, then those that need the most attention.
Json get_student_weak_items(Call& call, const Fields& arguments) {
  // An array from the start, so a student without weak entries gets an empty list and not null.
  Json::array_t weak;
  for (auto& item : candidates(call, readable_student(call, arguments))) {
    const double score = attention_score(item);
    item["attention_score"] = score;
    if (score >= kWeakFrom) weak.push_back(std::move(item));
  }
  // Equal scores keep the query's order by type and id, so the list does not jump between calls. A
  // due entry at 3.0 comes before one at 9.0 that is not due.
  std::stable_sort(weak.begin(), weak.end(), [](const Json& left, const Json& right) {
    if (left["is_due"] != right["is_due"]) return left["is_due"].get<bool>();
    return left["attention_score"] > right["attention_score"];
  });
  return weak;
}

}  // namespace lumaquill::services::teaching
