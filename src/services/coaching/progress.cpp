/*
 * Converts Progress to and from two JSON forms: the database row, with snake_case names and ISO
 * times, and the device record, with camelCase names and times in milliseconds. parse and spell
 * both walk the list in for_each_field, so reading and writing cover the same fields. The status
 * and the stage names are not read back: spell works them out anew from the other fields through
 * stage and next_pass.
 */
#include "services/coaching/progress.hpp"

#include <algorithm>

namespace lumaquill::services::coaching {
namespace {

constexpr int kSchedulerSchemaVersion = 6;
constexpr double kMaxCount = 1e9;
/// The start of the year 9999: later times have no stored form.
constexpr double kMaxTimeMs = 253'370'764'800'000;

enum class Form { row, record };

/// Calls `visit(name, field)` for each stored field, under its name in that form.
void for_each_field(auto& progress, Form form, const auto& visit) {
  // progress is mutable when parse fills it and const when spell writes it out, and auto& accepts
  // both. A new stored field needs one line below, and a type not used so far also needs its read.
  const auto field = [&](const char* column, const char* record_name, auto& value) {
    visit(form == Form::row ? column : record_name, value);
  };
  field("day0_pass1_completed", "day0Pass1Completed", progress.passes[0]);
  field("day0_pass2_completed", "day0Pass2Completed", progress.passes[1]);
  field("day0_pass3_completed", "day0Pass3Completed", progress.passes[2]);
  field("review_stage", "reviewStage", progress.review_stage);
  field("review_correct_streak", "reviewCorrectStreak", progress.review_correct_streak);
  field("relearning_step", "relearningStep", progress.relearning_step);
  field("lapse_count", "lapseCount", progress.lapse_count);
  field("day0_lapse_count", "day0LapseCount", progress.day0_lapse_count);
  field("review_count", "reviewCount", progress.review_count);
  field("correct_count", "correctCount", progress.correct_count);
  field("wrong_count", "wrongCount", progress.wrong_count);
  field("weakness_score", "weaknessScore", progress.weakness_score);
  field("last_result", "lastResult", progress.last_result);
  field("last_direction", "lastDirection", progress.last_direction);
  field("last_weak_reason", "lastWeakReason", progress.last_weak_reason);
  field("last_weak_event_at", "lastWeakEventAt", progress.last_weak_event);
  field("weak_entered_at", "weakEnteredAt", progress.weak_entered);
  field("first_studied_at", "firstStudied", progress.first_studied);
  field("last_reviewed_at", "lastReviewed", progress.last_reviewed);
  field("actual_reviewed_at", "actualReviewedAt", progress.actual_reviewed);
  field("next_due_at", "nextDue", progress.next_due);
  field("client_state_updated_at", "updatedAt", progress.changed);
}

// The student's devices wrote these values, so whatever makes no sense reads as not set.

double number_up_to(const Json& value, double max) {
  // Negative numbers become 0, larger ones become max, and anything that is not a number counts as
  // 0.
  return value.is_number() ? std::clamp(value.get<double>(), 0.0, max) : 0;
}

void read(const Json& value, bool& flag) {
  // Only the JSON value true sets the flag. The number 1 and the text "true" read as false.
  flag = value == true;
}
void read(const Json& value, double& score) {
  score = number_up_to(value, kMaxCount);
}
void read(const Json& value, int& count) {
  // The cap of a thousand million keeps the cast within int. Fractions are cut off, so 2.7 reads
  // as 2.
  count = static_cast<int>(number_up_to(value, kMaxCount));
}

void read(const Json& value, std::optional<std::string>& text) {
  if (value.is_string()) text = value.get<std::string>();
}

void read(const Json& value, std::optional<Time>& time) {
  // Both forms are accepted whichever one is being parsed. For a string the number below comes out
  // as 0 and leaves the parsed time alone. A number of 0 or less means no time.
  if (value.is_string()) time = parse_iso(value.get<std::string>());
  const auto milliseconds = static_cast<std::int64_t>(number_up_to(value, kMaxTimeMs));
  if (milliseconds > 0) time = Time(std::chrono::milliseconds(milliseconds));
}

// Serves flags and numbers. Optional texts and times prefer the overloads below, which write null
// when nothing is set.
Json written(const auto& value, Form) {
  return value;
}

Json written(const std::optional<std::string>& text, Form) {
  return text ? Json(*text) : Json();
}

Json written(const std::optional<Time>& time, Form form) {
  if (!time) return nullptr;
  // The record takes the bare count, which read later takes back as milliseconds.
  return form == Form::row ? Json(to_iso(*time)) : Json(time->time_since_epoch().count());
}

Progress parse(const Json& object, Form form) {
  Progress progress;
  for_each_field(progress, form, [&](const char* name, auto& field) { read(member(object, name), field); });
  return progress;
}

Json spell(const Progress& progress, Form form) {
  // Both arrays are indexed by the stage, so their order must follow the enumerators of Stage. The
  // older statuses are coarser: unseen and learning are both "unknown".
  constexpr std::array kStageNames = {"unseen", "learning", "consolidating", "mastered"};
  constexpr std::array kOlderStatuses = {"unknown", "unknown", "fuzzy", "mastered"};
  const auto stage = static_cast<std::size_t>(progress.stage());
  // With a first study time and only the first pass done, next_pass is 2 and the word is in
  // "day0". With all three done it is in "review". Without a first study time it is "new",
  // whatever the passes say.
  const auto* learning_stage = !progress.first_studied ? "new" : progress.next_pass() ? "day0" : "review";

  const bool row = form == Form::row;
  Json object = {{"status", kOlderStatuses.at(stage)},
                 {row ? "mastery_stage" : "masteryStage", kStageNames.at(stage)},
                 {row ? "learning_stage" : "learningStage", learning_stage},
                 {row ? "scheduler_schema_version" : "schedulerSchemaVersion", kSchedulerSchemaVersion}};
  for_each_field(progress, form,
                 [&](const char* name, const auto& field) { object[name] = written(field, form); });
  return object;
}

}  // namespace

int Progress::next_pass() const {
  const auto open = std::ranges::find(passes, false);
  // The first gap decides: passes of true, false, true give 2. Zero means that all are done, which
  // lets callers use the result as a condition.
  return open == passes.end() ? 0 : static_cast<int>(open - passes.begin()) + 1;
}

Stage Progress::stage() const {
  if (!first_studied) return Stage::unseen;
  // Tested before the review stage, so a word being relearned counts as learning however high its
  // stage is.
  if (next_pass() || relearning_step > 0) return Stage::learning;
  // A wrong last answer holds a word at consolidating even from kMasteredStage up. A result that
  // is not set does not, because an empty optional differs from "wrong".
  return review_stage >= kMasteredStage && last_result != "wrong" ? Stage::mastered : Stage::consolidating;
}

Progress progress_from_row(const Json& row) {
  return parse(row, Form::row);
}

Json to_row(const Progress& progress) {
  auto row = spell(progress, Form::row);
  // The row carries the due time under two names, and copying it here keeps them equal. It has to
  // follow spell, which fills next_due_at. parse does not read the copy.
  row["next_review_at"] = row["next_due_at"];
  return row;
}

Progress progress_from_record(const Json& record) {
  return parse(record, Form::record);
}

Json to_record(const Progress& progress) {
  return spell(progress, Form::record);
}

}  // namespace lumaquill::services::coaching
