#pragma once

#include <optional>
#include <string>

#include "services/coaching/calendar.hpp"
#include "services/coaching/progress.hpp"

/// The page's scheduler (web/study/engine), as far as coaching needs it. The two must agree: both pass
/// tests/support/scheduler-cases.json.
namespace lumaquill::services::coaching {

enum class Mode { initial, review, weak };
NLOHMANN_JSON_SERIALIZE_ENUM(Mode, {{Mode::initial, "new"}, {Mode::review, "review"}, {Mode::weak, "weak"}})

/// What to ask about a word.
struct Plan {
  Mode mode = Mode::initial;
  /// In initial learning, 1 to 3.
  int pass = 0;
  int relearn_step = 0;
  int attempt = 1;

  [[nodiscard]] bool asks_meaning() const;
  [[nodiscard]] std::string direction() const { return asks_meaning() ? "en_to_zh" : "zh_to_en"; }
};

/// How many other words come before the word is asked again, at least and at most.
struct Gap {
  int min;
  int max;
};

struct FollowUp {
  Plan plan;
  Gap gap;
};

class Scheduler {
 public:
  Scheduler(Time now, Calendar calendar) : now_(now), calendar_(calendar) {}

  /// A word's next pass; once it has had them all, a review if one is due, else extra practice.
  [[nodiscard]] Plan first_question(const Progress& progress) const;

  /// Changes the progress, and says what to ask again in this session.
  [[nodiscard]] std::optional<FollowUp> apply_answer(Progress& progress, const Plan& plan,
                                                     bool correct) const;

  /// Ends initial learning without asking the passes. False when it was over already.
  bool complete_initial_learning(Progress& progress) const;

  /// The progress under a "mastered" mark. A word that was never studied stays unseen.
  static void master(Progress& progress);

 private:
  [[nodiscard]] bool is_due(const Progress& progress) const;
  void weigh(Progress& progress, const Plan& plan, bool correct) const;
  void tally(Progress& progress, const Plan& plan, bool correct) const;
  void begin_reviews(Progress& progress) const;
  std::optional<FollowUp> initial_pass(Progress& progress, const Plan& plan, bool correct) const;
  std::optional<FollowUp> relearning(Progress& progress, const Plan& plan, bool correct) const;
  void review(Progress& progress, const Plan& plan) const;
  FollowUp lapse(Progress& progress, const Plan& plan) const;

  Time now_;
  Calendar calendar_;
};

}  // namespace lumaquill::services::coaching
