#include "services/coaching/scheduler.hpp"

#include <algorithm>

namespace lumaquill::services::coaching {
namespace {

using std::chrono::days;

/// Days until the next review, by the review stage reached.
constexpr std::array kIntervalDays = {1, 3, 7, 14, 30, 60, 120};
constexpr int kLastStage = kIntervalDays.size() - 1;
/// The stage after a lapse, by the stage before it.
constexpr std::array kStageAfterLapse = {0, 0, 0, 1, 2, 3, 4};
/// The first interval of a word that was hard to learn.
constexpr int kShakyFirstIntervalDays = 2;
/// From this many correct reviews in a row, a review skips a stage.
constexpr int kFamiliarStreak = 3;

constexpr Gap kAfterFirstPass = {6, 8};
constexpr Gap kAfterLaterPass = {8, 12};
constexpr Gap kAfterError = {3, 5};
constexpr Gap kBeforeConfirmation = {6, 10};

constexpr double kWeaknessThreshold = 3;
constexpr double kWrongPoints = 2;
constexpr double kRepeatedWrongPoints = 1;
constexpr double kForgottenPoints = 2;

FollowUp retry(Plan plan) {
  plan.attempt += 1;
  return {plan, kAfterError};
}

FollowUp relearn(Progress& progress, Mode mode, int step, Gap gap) {
  progress.relearning_step = step;
  return {{.mode = mode, .relearn_step = step}, gap};
}

}  // namespace

bool Plan::asks_meaning() const {
  return mode == Mode::initial ? pass < kPasses : relearn_step == 1;
}

Plan Scheduler::first_question(const Progress& progress) const {
  if (const int pass = progress.next_pass()) return {.pass = pass};
  return {.mode = is_due(progress) ? Mode::review : Mode::weak, .relearn_step = progress.relearning_step};
}

bool Scheduler::is_due(const Progress& progress) const {
  const auto today = calendar_.study_day(now_);
  if (progress.first_studied && calendar_.study_day(*progress.first_studied) >= today) return false;
  return progress.next_due && calendar_.study_day(*progress.next_due) <= today;
}

std::optional<FollowUp> Scheduler::apply_answer(Progress& progress, const Plan& plan, bool correct) const {
  // First, because it judges by how things stood before this answer.
  weigh(progress, plan, correct);
  tally(progress, plan, correct);
  if (plan.mode == Mode::initial) return initial_pass(progress, plan, correct);
  if (plan.relearn_step) return relearning(progress, plan, correct);
  if (!correct) return lapse(progress, plan);
  review(progress, plan);
  return std::nullopt;
}

void Scheduler::weigh(Progress& progress, const Plan& plan, bool correct) const {
  // Getting right what was shown a moment ago proves nothing.
  if (correct && (plan.mode == Mode::initial || plan.relearn_step)) return;

  const double before = progress.weakness_score;
  if (correct) {
    const auto& last = progress.last_reviewed;
    const bool across_days = last && calendar_.date(*last) != calendar_.date(now_);
    progress.weakness_score = std::max(0.0, before - (across_days ? 2 : 1));
    progress.last_weak_reason = "客观题答对";
  } else {
    const bool repeated = progress.last_result == "wrong" && progress.changed > now_ - days(1);
    const bool forgotten = progress.stage() >= Stage::consolidating;
    progress.weakness_score += kWrongPoints + repeated * kRepeatedWrongPoints + forgotten * kForgottenPoints;
    progress.last_weak_reason = forgotten ? "巩固后遗忘" : repeated ? "短期重复答错" : "客观题答错";
  }
  progress.last_weak_event = now_;
  if (before < kWeaknessThreshold && progress.weakness_score >= kWeaknessThreshold)
    progress.weak_entered = now_;
}

void Scheduler::tally(Progress& progress, const Plan& plan, bool correct) const {
  if (!progress.first_studied) progress.first_studied = now_;
  progress.changed = now_;
  progress.last_result = correct ? "correct" : "wrong";
  progress.last_direction = plan.direction();
  progress.review_count += 1;
  (correct ? progress.correct_count : progress.wrong_count) += 1;
}

std::optional<FollowUp> Scheduler::initial_pass(Progress& progress, const Plan& plan, bool correct) const {
  progress.last_reviewed = now_;
  if (!correct) {
    progress.day0_lapse_count += 1;
    return retry(plan);
  }
  progress.passes.at(plan.pass - 1) = true;
  if (const int pass = progress.next_pass())
    return FollowUp{{.pass = pass}, plan.pass == 1 ? kAfterFirstPass : kAfterLaterPass};
  begin_reviews(progress);
  return std::nullopt;
}

void Scheduler::begin_reviews(Progress& progress) const {
  progress.review_stage = progress.review_correct_streak = progress.relearning_step = 0;
  progress.next_due = calendar_.next_study_day_start(now_);
}

std::optional<FollowUp> Scheduler::relearning(Progress& progress, const Plan& plan, bool correct) const {
  progress.relearning_step = plan.relearn_step;
  if (!correct) return retry(plan);
  if (plan.relearn_step == 1) return relearn(progress, plan.mode, 2, kBeforeConfirmation);
  progress.relearning_step = progress.review_correct_streak = 0;
  progress.last_reviewed = progress.actual_reviewed = now_;
  progress.next_due = calendar_.next_study_day_start(now_);
  return std::nullopt;
}

void Scheduler::review(Progress& progress, const Plan& plan) const {
  if (plan.mode == Mode::review) progress.review_correct_streak += 1;
  const bool shaky = progress.review_stage == 0 && progress.day0_lapse_count > 0;
  const int stages_up = progress.review_correct_streak >= kFamiliarStreak ? 2 : 1;
  progress.review_stage = std::min(kLastStage, progress.review_stage + stages_up);
  progress.relearning_step = 0;
  progress.last_reviewed = progress.actual_reviewed = now_;
  progress.next_due = now_ + days(shaky ? kShakyFirstIntervalDays : kIntervalDays.at(progress.review_stage));
}

/// The due time stays, so an unfinished relearning is still due.
FollowUp Scheduler::lapse(Progress& progress, const Plan& plan) const {
  progress.lapse_count += 1;
  progress.review_stage = kStageAfterLapse.at(std::min(kLastStage, progress.review_stage));
  if (plan.mode == Mode::review) {
    progress.review_correct_streak = 0;
    if (!progress.next_due) progress.next_due = now_;
  }
  return relearn(progress, plan.mode, 1, kAfterError);
}

bool Scheduler::complete_initial_learning(Progress& progress) const {
  if (!progress.next_pass()) return false;
  progress.passes.fill(true);
  if (!progress.first_studied) progress.first_studied = now_;
  progress.last_reviewed = progress.changed = now_;
  begin_reviews(progress);
  return true;
}

void Scheduler::master(Progress& progress) {
  const bool studied = progress.first_studied.has_value();
  progress.passes.fill(studied);
  progress.review_stage = studied ? std::max(kMasteredStage, progress.review_stage) : 0;
  progress.relearning_step = 0;
  progress.weakness_score = 0;
  progress.last_result = progress.last_weak_reason = std::nullopt;
  progress.next_due = progress.last_weak_event = progress.weak_entered = std::nullopt;
}

}  // namespace lumaquill::services::coaching
