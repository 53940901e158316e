#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/ai/providers.hpp"
#include "services/core/refusal.hpp"

/// Daily limits and the money budget. Days and months are those of Beijing.
namespace lumaquill::services::ai {

/// Each has a daily count of its own, and its own names for the refusals that the page tells apart.
struct Feature {
  std::string_view name;
  std::string_view daily_limit_code;
  std::string_view conflict_code;
};

constexpr Feature kAssistant = {"assistant", "ASSISTANT_DAILY_LIMIT", "ASSISTANT_STEP_SETTLED"};
constexpr Feature kStory = {"story", "DAILY_LIMIT", "INVALID_STORY_BATCH"};
constexpr Feature kArticleTranslation = {"article_translation", "DAILY_LIMIT", "OPERATION_CONFLICT"};
constexpr Feature kWordDistinction = {"word_distinction", "DAILY_LIMIT", "OPERATION_CONFLICT"};
constexpr Feature kWordTranslation = {"word_translation", "WORD_TRANSLATION_DAILY_LIMIT",
                                      "WORD_TRANSLATION_OPERATION_CONFLICT"};

/// A call to a provider that is about to be made.
struct Charge {
  const Feature& feature;
  std::string operation_id;
  /// Whether it takes one of the learner's requests of the day.
  bool counted;
  /// The most that it can use.
  Usage usage;
};

[[nodiscard]] std::string beijing_day(Time time);

/// `{configured, enabled, used, limit, remaining, reset_at}` for the caller, over all slots in service.
[[nodiscard]] Json read_quota(const Context& context, const Feature& feature);

/// This month's charges, of one slot or of all.
[[nodiscard]] Money spent_this_month(Database& db, Time now, const std::optional<std::string>& slot);

/// The limit that the call would break, if any. Ask and `reserve` in one write transaction.
[[nodiscard]] std::optional<Refusal> broken_limit(const Context& context, const Provider& provider,
                                                  const Charge& charge);

/// Books the most that the call can cost, so that calls side by side cannot overrun a limit together.
[[nodiscard]] std::int64_t reserve(const Context& context, const Provider& provider, const Charge& charge);

/// Replaces a reservation by the real cost.
void settle(const Context& context, const Provider& provider, std::int64_t reservation, const Usage& usage);

/// Gives the learner back the request that an operation took. Its cost stays booked.
void uncount(const Context& context, const std::string& operation_id);

}  // namespace lumaquill::services::ai
