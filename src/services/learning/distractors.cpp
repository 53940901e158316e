/*
 * Tells how the caller has fared with the wrong options shown beside a word. No running score is
 * stored: for each target the answers are read from `learning_events` and replayed in order of
 * time, one `ConfusionStat` for each distractor. `candidates_for` then joins these with the
 * confusions listed for the word, so a candidate may come from either source or from both.
 */
#include "services/learning/distractors.hpp"

#include <cmath>
#include <map>

namespace lumaquill::services {
namespace {

/// 32 words, in both directions.
constexpr Range kTargets = {0, 64};
constexpr Range kIdLength = {1, 200};
constexpr std::chrono::duration<double> kHalfLife = std::chrono::days(30);
constexpr auto kCooldown = std::chrono::minutes(15);

/// One distractor's history. The page keeps the same count between downloads (`confusionStatAfter`).
class ConfusionStat {
 public:
  /// Answers must come in the order they were given.
  void add(Time at, bool correct, bool chosen) {
    // The score fades by the time since the last showing, before this answer counts. A score of 2
    // is worth 1 after 30 days and 0.5 after 60. This happens on every showing, whatever the
    // answer.
    if (shown_at_) recent_ *= std::exp2(-((at - *shown_at_) / kHalfLife));
    shown_at_ = at;
    // A right answer lengthens the streak of each distractor shown with it. A wrong one counts
    // only against the distractor that was clicked; for the others just the fading and the time of
    // showing change.
    if (correct) {
      streak_ += 1;
      last_correct_at_ = to_iso(at);
    } else if (chosen) {
      recent_ += 1;
      wrong_count_ += 1;
      streak_ = 0;
      last_wrong_at_ = to_iso(at);
    }
  }

  [[nodiscard]] Json json() const {
    // The score is as of `updated_at`, not faded to the present, so a reader can go on from there
    // with the same rule. The cooldown runs from the last showing, right or wrong. Without any
    // showing the counts are 0 and the times null.
    return {{"recent_wrong_score", recent_},
            {"cumulative_wrong_count", wrong_count_},
            {"consecutive_correct_count", streak_},
            {"last_wrong_at", last_wrong_at_},
            {"last_correct_at", last_correct_at_},
            {"cooldown_until", shown_at_ ? Json(to_iso(*shown_at_ + kCooldown)) : Json()},
            {"updated_at", shown_at_ ? Json(to_iso(*shown_at_)) : Json()}};
  }

 private:
  double recent_ = 0;
  int wrong_count_ = 0;
  int streak_ = 0;
  std::optional<Time> shown_at_;
  Json last_wrong_at_;
  Json last_correct_at_;
};

std::map<std::string, ConfusionStat> replay_answers(Call& call, const std::string& word_id,
                                                    const std::string& direction) {
  // Gives one row for each distractor in each answer; the grouping drops an id listed twice in the
  // same event. Voided events and the word itself are left out. `IS` yields false rather than null
  // when no clicked option was recorded. The order is what `add` relies on, with the event id
  // settling equal times.
  const auto showings = call.db.rows(R"(
    SELECT shown.value AS candidate_id, created_at, first_attempt_correct,
           shown.value IS first_clicked_option_word_id AS "chosen:bool"
      FROM learning_events, json_each(presented_distractor_word_ids) AS shown
     WHERE user_id = ?1 AND word_id = ?2 AND direction = ?3 AND voided_at IS NULL
       AND shown.type = 'text' AND shown.value <> word_id
     GROUP BY event_id, shown.value
     ORDER BY created_at, event_id)",
                                     {call.caller.id, word_id, direction});
  std::map<std::string, ConfusionStat> stats;
  for (const auto& row : showings) {
    // A time that cannot be parsed counts as now.
    const auto at = parse_iso(row["created_at"].get<std::string>()).value_or(call.now);
    stats[row["candidate_id"]].add(at, row["first_attempt_correct"], row["chosen"]);
  }
  return stats;
}

Json candidates_for(Call& call, const std::string& word_id, const std::string& direction) {
  auto stats = replay_answers(call, word_id, direction);
  // Passed as one JSON array, so the query needs a single binding however many ids there are.
  auto shown_ids = Json::array();
  for (const auto& [id, stat] : stats) shown_ids.push_back(id);

  // A word that was shown but is not listed as a confusion gets the defaults: weight 0, no
  // relation types, eligible. An id that is no longer in `words` drops out.
  auto candidates = call.db.rows(R"(
    SELECT words.id AS word_id, lemma, normalized_lemma AS word_key, meaning_zh,
           coalesce(base_weight, 0) AS base_weight,
           coalesce(relation_types, '[]') AS "relation_types:json",
           coalesce(distractor_eligible, 1) AS "distractor_eligible:bool"
      FROM words
      LEFT JOIN word_confusions ON word_confusions.word_id = ?1 AND candidate_word_id = words.id
     WHERE words.id IN (SELECT value FROM json_each(?2)
                        UNION SELECT candidate_word_id FROM word_confusions WHERE word_id = ?1)
     ORDER BY lemma)",
                                 {word_id, shown_ids});
  // For a listed word that was never shown, the lookup creates a blank history, so each candidate
  // has the same fields.
  for (auto& candidate : candidates) candidate.update(stats[candidate["word_id"]].json());
  return candidates;
}

}  // namespace

Json get_personalized_distractor_context(Call& call, const Fields& arguments) {
  auto targets = Json::array();
  // Each target costs two queries of its own, so the limit on targets also bounds the work of one
  // call.
  for (const auto& target : arguments.objects("p_target_word_ids", kTargets)) {
    const auto word_id = target.text("target_word_id", kIdLength);
    const auto direction = target.one_of("direction", {"en_to_zh", "zh_to_en"});
    targets.push_back({{"target_word_id", word_id},
                       {"direction", direction},
                       {"candidates", candidates_for(call, word_id, direction)}});
  }
  return {{"generated_at", call.now_iso()}, {"targets", targets}};
}

}  // namespace lumaquill::services
