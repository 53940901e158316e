#include "services/ai/providers.hpp"

#include "services/core/refusal.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::ai {
namespace {

constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kTagBytes = crypto_secretbox_MACBYTES;

std::string sealing_key(const Environment& environment, const std::string& slot) {
  return hmac_sha256(environment.secret, "ai-provider-key:" + slot);
}

}  // namespace

std::string seal_key(const Environment& environment, const std::string& slot, const std::string& key) {
  const auto nonce = random_bytes(kNonceBytes);
  std::string box(key.size() + kTagBytes, '\0');
  crypto_secretbox_easy(writable_byte_data(box), byte_data(key), key.size(), byte_data(nonce),
                        byte_data(sealing_key(environment, slot)));
  return to_base64(nonce + box, Base64::standard);
}

std::string open_key(const Environment& environment, const std::string& slot, const Json& sealed) {
  if (!sealed.is_string()) return {};
  const auto bytes = from_base64(sealed.get<std::string>(), Base64::standard).value_or("");
  if (bytes.size() < kNonceBytes + kTagBytes) return {};
  const auto box = bytes.substr(kNonceBytes);
  std::string key(box.size() - kTagBytes, '\0');
  const int failed = crypto_secretbox_open_easy(writable_byte_data(key), byte_data(box), box.size(),
                                                byte_data(bytes), byte_data(sealing_key(environment, slot)));
  return failed ? std::string() : key;
}

std::vector<Provider> configured_providers(const Context& context) {
  std::vector<Provider> providers;
  for (const auto& row : context.db.rows("SELECT * FROM ai_providers ORDER BY priority, provider")) {
    const auto key = open_key(context.environment, row["provider"], row["sealed_key"]);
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
  if (providers.empty()) throw Refusal(503, "AI_NOT_CONFIGURED", "AI 服务待配置，请联系管理员");
  std::erase_if(providers, [](const Provider& provider) { return !provider.enabled; });
  if (providers.empty()) throw Refusal(503, "AI_DISABLED", "AI 服务未开启，请联系管理员");
  // A call at an unknown price could not be held to the budget.
  std::erase_if(providers, [](const Provider& provider) { return !provider.prices.confirmed; });
  if (providers.empty()) throw Refusal(503, "AI_BUDGET_UNCONFIRMED", "AI 接口的单价待确认，请联系管理员");
  return providers;
}

}  // namespace lumaquill::services::ai
