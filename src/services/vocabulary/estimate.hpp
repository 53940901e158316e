#pragma once

#include <span>
#include <vector>

/// From a learner's answers to the number of words they know; see docs/courses.md.
namespace lumaquill::services::vocabulary {

/// Four meanings, and "none of these".
constexpr int kChoices = 5;

enum class Outcome { right, wrong, not_attempted };

struct Observation {
  int rank;
  Outcome outcome;
};

/// Words of about the same frequency.
struct Band {
  int rank;
  int words;
};

struct Estimate {
  int size;
  int lower;
  int upper;
  /// The rank at which the learner knows half of the words: where a question tells the most.
  int frontier;
};

[[nodiscard]] Estimate estimate(std::span<const Observation> answers, std::span<const Band> bands);

}  // namespace lumaquill::services::vocabulary
