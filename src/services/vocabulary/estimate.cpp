#include "services/vocabulary/estimate.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace lumaquill::services::vocabulary {
namespace {

constexpr double kLowestFrontier = 50;
constexpr double kHighestFrontier = 60'000;
constexpr double kFrontierStep = 1.05;
/// How suddenly knowledge ends at the frontier: from a wide reader's long tail to a word list learnt in
/// order.
constexpr std::array kSteepnesses = {2.0, 4.0, 10.0};

constexpr double kTypicalFrontier = 2500;
/// The standard deviation of the frontier's logarithm before any answer.
constexpr double kPriorSpread = 1.3;
/// The chance of missing a word that one knows.
constexpr double kSlip = 0.05;
/// The share of the belief that lies beyond each end of the range.
constexpr double kRangeTail = 0.05;
constexpr int kRoundedTo = 10;

/// A kind of learner, and how well the answers fit them.
struct Hypothesis {
  double frontier;
  double size;
  double weight;
};

double chance_of_knowing(int rank, double frontier, double steepness) {
  return 1 / (1 + std::pow(rank / frontier, steepness));
}

/// The chance of being right about an unknown word. Wrong answers show how readily this learner guesses.
double lucky_chance(std::span<const Observation> answers) {
  const auto wrong = static_cast<double>(std::ranges::count(answers, Outcome::wrong, &Observation::outcome));
  const auto passed =
      static_cast<double>(std::ranges::count(answers, Outcome::not_attempted, &Observation::outcome));
  return (wrong + 1) / (wrong + passed + 2) / kChoices;
}

Hypothesis weigh(double frontier, double steepness, double lucky, std::span<const Observation> answers,
                 std::span<const Band> bands) {
  const double surprise = std::log(frontier / kTypicalFrontier) / kPriorSpread;
  Hypothesis hypothesis = {.frontier = frontier, .size = 0, .weight = std::exp(-surprise * surprise / 2)};
  for (const auto& [rank, outcome] : answers) {
    const double known = chance_of_knowing(rank, frontier, steepness);
    const double right = known * (1 - kSlip) + (1 - known) * lucky;
    hypothesis.weight *= outcome == Outcome::right ? right : 1 - right;
  }
  for (const auto& [rank, words] : bands)
    hypothesis.size += words * chance_of_knowing(rank, frontier, steepness);
  return hypothesis;
}

/// The value below which `share` of the weight lies.
double quantile(std::vector<Hypothesis>& hypotheses, double Hypothesis::*value, double share) {
  std::ranges::sort(hypotheses, {}, value);
  double total = 0;
  for (const auto& hypothesis : hypotheses) total += hypothesis.weight;
  double below = 0;
  for (const auto& hypothesis : hypotheses) {
    below += hypothesis.weight;
    if (below >= share * total) return hypothesis.*value;
  }
  return hypotheses.back().*value;
}

}  // namespace

Estimate estimate(std::span<const Observation> answers, std::span<const Band> bands) {
  const double lucky = lucky_chance(answers);
  std::vector<Hypothesis> hypotheses;
  for (double frontier = kLowestFrontier; frontier <= kHighestFrontier; frontier *= kFrontierStep) {
    for (const double steepness : kSteepnesses)
      hypotheses.push_back(weigh(frontier, steepness, lucky, answers, bands));
  }
  const auto size_at = [&](double share) {
    return static_cast<int>(std::lround(quantile(hypotheses, &Hypothesis::size, share) / kRoundedTo)) *
           kRoundedTo;
  };
  return {.size = size_at(0.5),
          .lower = size_at(kRangeTail),
          .upper = size_at(1 - kRangeTail),
          .frontier = static_cast<int>(quantile(hypotheses, &Hypothesis::frontier, 0.5))};
}

}  // namespace lumaquill::services::vocabulary
