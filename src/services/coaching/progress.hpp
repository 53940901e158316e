#pragma once

#include <array>
#include <optional>
#include <string>

#include "support/json.hpp"
#include "support/time.hpp"

namespace lumaquill::services::coaching {

constexpr int kPasses = 3;
/// The first review stage that counts as mastered.
constexpr int kMasteredStage = 4;

enum class Stage { unseen, learning, consolidating, mastered };

/// A student's progress on one word.
struct Progress {
  std::array<bool, kPasses> passes = {};
  int review_stage = 0;
  int review_correct_streak = 0;
  /// 1 waits for the English-to-Chinese answer, 2 for the Chinese-to-English confirmation.
  int relearning_step = 0;
  int lapse_count = 0;
  int day0_lapse_count = 0;
  int review_count = 0;
  int correct_count = 0;
  int wrong_count = 0;
  double weakness_score = 0;
  std::optional<std::string> last_result;
  std::optional<std::string> last_direction;
  std::optional<std::string> last_weak_reason;
  std::optional<Time> last_weak_event;
  std::optional<Time> weak_entered;
  std::optional<Time> first_studied;
  std::optional<Time> last_reviewed;
  /// The last correct review or finished relearning; never an initial pass.
  std::optional<Time> actual_reviewed;
  std::optional<Time> next_due;
  /// When this state was reached. After a wrong answer, that is the time of the answer.
  std::optional<Time> changed;

  /// 1, 2 or 3; 0 when initial learning is over.
  [[nodiscard]] int next_pass() const;
  [[nodiscard]] Stage stage() const;
};

/// A row of `user_word_progress`. Null reads as a word that was never studied.
[[nodiscard]] Progress progress_from_row(const Json& row);
[[nodiscard]] Json to_row(const Progress& progress);

/// The page's own form, in which a mastered mark keeps the progress that it covers.
[[nodiscard]] Progress progress_from_record(const Json& record);
[[nodiscard]] Json to_record(const Progress& progress);

}  // namespace lumaquill::services::coaching
