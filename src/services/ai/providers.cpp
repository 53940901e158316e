/*
 * Loads the provider slots from the database, opens their keys and narrows them down to those that
 * may be called. Sealing and opening build the same purpose from the slot's name, so a change to
 * that text affects keys already stored. configured_providers leaves out slots without a usable
 * key, and require_providers filters what remains.
 */
#include "services/ai/providers.hpp"

#include "services/core/refusal.hpp"
#include "services/core/sealed.hpp"

namespace lumaquill::services::ai {
namespace {

std::string key_purpose(const std::string& slot) {
  return "ai-provider-key:" + slot;
}

}  // namespace

std::string seal_key(const Environment& environment, const std::string& slot, const std::string& key) {
  return seal(environment, key_purpose(slot), key);
}

std::string open_key(const Environment& environment, const std::string& slot, const Json& sealed) {
  return unseal(environment, key_purpose(slot), sealed);
}

std::vector<Provider> configured_providers(const Context& context) {
  std::vector<Provider> providers;
  // The slot's name settles equal priorities, which keeps the order of attempts the same from one
  // request to the next.
  for (const auto& row : context.db.rows("SELECT * FROM ai_providers ORDER BY priority, provider")) {
    const auto key = open_key(context.environment, row["provider"], row["sealed_key"]);
    // One slot without a readable key is passed over and does not stop the others from being used.
    if (key.empty()) continue;
    providers.push_back({
        .id = row["provider"],
        .endpoint = {row["api_format"], row["base_url"], row["model"], key},
        .enabled = row["enabled"],
        .daily_user_limit = row["daily_user_limit"],
        .monthly_limit = row["monthly_limit"],
        .prices = {row["input_price"], row["cached_input_price"], row["output_price"],
                   row["price_confirmed"]},
    });
  }
  return providers;
}

std::vector<Provider> require_providers(const Context& context) {
  auto providers = configured_providers(context);
  // Checked again after each filter, so the refusal names the step that left nothing. If each slot
  // with a key is disabled, the answer is AI_DISABLED, whether or not the prices are confirmed.
  if (providers.empty()) throw Refusal(503, "AI_NOT_CONFIGURED", "AI 服务待配置，请联系管理员");
  std::erase_if(providers, [](const Provider& provider) { return !provider.enabled; });
  if (providers.empty()) throw Refusal(503, "AI_DISABLED", "AI 服务未开启，请联系管理员");
  // A call at an unknown price could not be held to the budget.
  std::erase_if(providers, [](const Provider& provider) { return !provider.prices.confirmed; });
  if (providers.empty()) throw Refusal(503, "AI_BUDGET_UNCONFIRMED", "AI 接口的单价待确认，请联系管理员");
  return providers;
}

}  // namespace lumaquill::services::ai
