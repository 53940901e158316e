#pragma once

#include <array>
#include <chrono>
#include <string_view>

namespace lumaquill::services::vocabulary {

enum class Form {
  /// Each word is chosen by the answers so far.
  adaptive,
  /// The words are spread evenly over the pool, whatever the answers.
  stratified,
  /// Groups of words are matched with meanings, a level of a thousand words at a time.
  levels,
};

/// The words that a test asks about, and whose known number it estimates.
struct Pool {
  int max_rank;
  /// Empty for every word of the dictionary.
  std::string_view book_code;
};

struct TestType {
  std::string_view name;
  Form form;
  int questions;
  Pool pool;

  [[nodiscard]] bool measures_size() const { return form != Form::levels; }
  [[nodiscard]] std::chrono::milliseconds time_limit() const {
    return std::chrono::seconds(measures_size() ? 10 : 30);
  }
  /// Results are compared only within one version: raise it when the method changes.
  [[nodiscard]] std::string_view algorithm_version() const {
    return measures_size() ? "lumaquill_frequency_v1" : "lumaquill_levels_v1";
  }
};

constexpr int kLevelWords = 1000;
constexpr int kGroupsPerLevel = 10;
constexpr int kLevels = 5;

constexpr Pool kFrequentWords = {20'000, ""};
constexpr Pool kGaokaoWords = {30'000, "gaokao"};

constexpr std::array<TestType, 6> kTestTypes = {{
    {"reading_vst_basic", Form::adaptive, 40, kFrequentWords},
    {"reading_vst_quick_40", Form::adaptive, 40, kFrequentWords},
    {"reading_vst_20k", Form::adaptive, 100, kFrequentWords},
    {"reading_vst_tianjin", Form::adaptive, 108, kGaokaoWords},
    {"reading_vst_tianjin_comparison", Form::stratified, 72, kGaokaoWords},
    {"reading_vlt_foundation", Form::levels, kLevels* kGroupsPerLevel, {kLevels * kLevelWords, ""}},
}};

}  // namespace lumaquill::services::vocabulary
