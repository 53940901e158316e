/*
 * Keeps learners within their daily requests and the service within its monthly money, using rows
 * of `ai_charges`. A call is checked by `broken_limit`, booked by `reserve` at its highest cost
 * and corrected by `settle` once the real usage is known. The checks sum the same rows, so a
 * reservation weighs on the limits from the moment it is booked. Daily use is counted per learner,
 * slot and feature, while money is summed over all learners.
 */
#include "services/ai/limits.hpp"

#include <algorithm>
#include <cmath>

namespace lumaquill::services::ai {
namespace {

// Added before a time is cut to a day or month: 17:00 UTC on 31 March is already 1 April in
// Beijing.
constexpr std::chrono::hours kBeijingOffset{8};
constexpr std::size_t kDayLength = std::string_view("YYYY-MM-DD").size();
constexpr std::size_t kMonthLength = std::string_view("YYYY-MM").size();
constexpr long double kTokensPerPrice = 1'000'000;

/// Failed calls and the later steps of a task are not counted as requests, yet they cannot go on for ever.
constexpr std::int64_t kCallsPerRequest = 64;

struct DailyUse {
  std::int64_t requests;
  std::int64_t calls;
};

DailyUse use_today(const Context& context, const Provider& provider, const Feature& feature) {
  // Every row is a call, but only those marked `counted` are requests. With no rows both numbers
  // are 0.
  const auto row = context.db.row(R"(
    SELECT coalesce(sum(counted), 0) AS requests, count(*) AS calls FROM ai_charges
    WHERE user_id = ?1 AND day = ?2 AND provider = ?3 AND feature = ?4)",
                                  {context.caller.id, beijing_day(context.now()), provider.id, feature.name});
  return {row["requests"], row["calls"]};
}

Time next_beijing_midnight(Time time) {
  // Shifts to Beijing time, cuts to the day, adds one and shifts back. For 17:00 UTC on 31 March
  // this gives 16:00 UTC on 1 April. Exactly at midnight it gives the midnight a day later.
  return std::chrono::floor<std::chrono::days>(time + kBeijingOffset) + std::chrono::days(1) - kBeijingOffset;
}

Money cost_of(const Usage& usage, const Prices& prices) {
  const auto priced = [](std::int64_t tokens, Money price) {
    return static_cast<long double>(tokens) * price;
  };
  // Cached tokens are part of the input count, so they are taken out before the full price
  // applies. With 1000 input tokens, 400 of them cached, 200 output tokens and prices of 3, 1 and
  // 10, the sum is 1800 + 400 + 2000 = 4200. Divided by a million and rounded up, that costs 1.
  // Floating point is used because a price of 10^12 times ten million tokens exceeds a signed
  // 64-bit integer.
  const auto sum = priced(usage.input_tokens - usage.cached_input_tokens, prices.input) +
                   priced(usage.cached_input_tokens, prices.cached_input) +
                   priced(usage.output_tokens, prices.output);
  return static_cast<Money>(std::ceil(sum / kTokensPerPrice));
}

bool fits_budget(const Context& context, const Provider& provider, Money cost) {
  // A free call passes even when the budget is spent. Otherwise reaching a limit exactly is still
  // allowed.
  if (cost == 0) return true;
  const auto now = context.now();
  if (spent_this_month(context.db, now, provider.id) + cost > provider.monthly_limit) return false;
  const auto total = context.db.value("SELECT monthly_limit FROM ai_total_budget");
  return total.is_null() || spent_this_month(context.db, now, std::nullopt) + cost <= total.get<Money>();
}

}  // namespace

std::string beijing_day(Time time) {
  return to_iso(time + kBeijingOffset).substr(0, kDayLength);
}

Json read_quota(const Context& context, const Feature& feature) {
  const auto providers = configured_providers(context);
  std::int64_t used = 0;
  std::int64_t limit = 0;
  for (const auto& provider : providers) {
    if (!provider.enabled || !provider.prices.confirmed) continue;
    // The cap keeps a slot whose limit was lowered after use from eating into the others. With
    // limits of 10 and 5 and uses of 12 and 2, `used` is 10 + 2 and 3 remain.
    used += std::min(use_today(context, provider, feature).requests, provider.daily_user_limit);
    limit += provider.daily_user_limit;
  }
  return {{"configured", !providers.empty()},
          {"enabled", limit > 0},
          {"used", used},
          {"limit", limit},
          {"remaining", limit - used},
          {"reset_at", to_iso(next_beijing_midnight(context.now()))}};
}

Money spent_this_month(Database& db, Time now, const std::optional<std::string>& slot) {
  // Days are compared as text, so `-31` is a fitting upper end for shorter months too.
  return db.value(R"(
    SELECT coalesce(sum(amount), 0) FROM ai_charges
    WHERE day BETWEEN ?1 || '-01' AND ?1 || '-31' AND (?2 IS NULL OR provider = ?2))",
                  {beijing_day(now).substr(0, kMonthLength), slot ? Json(*slot) : Json()});
}

// Neither refusal carries Retry-After, which would pause the page's other AI features as well.
std::optional<Refusal> broken_limit(const Context& context, const Provider& provider, const Charge& charge) {
  const auto use = use_today(context, provider, charge.feature);
  const auto limit = provider.daily_user_limit;
  // With a limit of 3, uncounted steps may go on after the third request, until 192 calls have
  // been booked.
  if ((charge.counted && use.requests >= limit) || use.calls >= limit * kCallsPerRequest) {
    return Refusal(429, std::string(charge.feature.daily_limit_code), "今日次数已用完，北京时间 00:00 重置");
  }
  if (!fits_budget(context, provider, cost_of(charge.usage, provider.prices))) {
    return Refusal(429, "MONTHLY_LIMIT", "本月 AI 预算不足，请联系管理员");
  }
  return std::nullopt;
}

std::int64_t reserve(const Context& context, const Provider& provider, const Charge& charge) {
  context.db.execute(R"(
    INSERT INTO ai_charges (user_id, operation_id, provider, feature, day, counted, amount)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))",
                     {context.caller.id, charge.operation_id, provider.id, charge.feature.name,
                      beijing_day(context.now()), charge.counted, cost_of(charge.usage, provider.prices)});
  // Must directly follow the insert on the same connection, or it would name another row.
  return context.db.value("SELECT last_insert_rowid()");
}

void settle(const Context& context, const Provider& provider, std::int64_t reservation, const Usage& usage) {
  // The row keeps its day, so a call that ends after midnight stays charged to the day it began.
  context.db.execute("UPDATE ai_charges SET amount = ?2 WHERE id = ?1",
                     {reservation, cost_of(usage, provider.prices)});
}

void uncount(const Context& context, const std::string& operation_id) {
  // The row itself remains and still adds to the day's calls.
  context.db.execute(
      "UPDATE ai_charges SET counted = FALSE WHERE user_id = ?1 AND day = ?2 AND operation_id = ?3 AND "
      "counted",
      {context.caller.id, beijing_day(context.now()), operation_id});
}

}  // namespace lumaquill::services::ai
