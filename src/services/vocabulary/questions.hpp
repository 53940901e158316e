#pragma once

#include <random>
#include <string>
#include <vector>

#include "services/vocabulary/estimate.hpp"
#include "services/vocabulary/test_types.hpp"
#include "support/database.hpp"

/// Making a test's questions from the lexicon.
namespace lumaquill::services::vocabulary {

using Random = std::mt19937;

/// The one target of a question about a single word.
constexpr auto kWordTarget = "word";

struct Question {
  /// The word's frequency rank, or the level of a group.
  int difficulty = 0;
  std::vector<std::string> words;
  /// What the learner sees.
  Json shown;
  /// By target, the right choice as `{option, text}`.
  Json solution;
};

/// What a test has asked so far.
struct History {
  std::vector<Observation> answers;
  std::vector<std::string> used_words;
};

[[nodiscard]] std::vector<Band> bands_of(Database& db, const Pool& pool);

[[nodiscard]] Question next_question(Database& db, const TestType& type, const History& history,
                                     Random& random);

}  // namespace lumaquill::services::vocabulary
