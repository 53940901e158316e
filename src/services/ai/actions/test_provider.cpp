#include <algorithm>

#include "services/ai/actions/actions.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::ai {
namespace {

constexpr Feature kTest = {"test"};
constexpr std::int64_t kTestTokens = 64;
constexpr std::chrono::seconds kTestPatience{20};

}  // namespace

// The test is paid for like any call, but no limit stops it: it is how an administrator finds a fault.
Json test_provider(const Context& context, const Fields& body) {
  if (!context.caller.is_admin()) throw forbidden("仅管理员可以测试后台 AI 接口");
  const auto providers = configured_providers(context);
  const auto provider = std::ranges::find(providers, text_member(body.json(), "provider"), &Provider::id);
  if (provider == providers.end())
    throw Refusal(409, "AI_NOT_CONFIGURED", "请先保存这个中转的地址、模型和密钥");

  const Prompt prompt = {
      .messages = {{.text = "Reply with OK only."}}, .max_tokens = kTestTokens, .patience = kTestPatience};
  const auto reservation = reserve(context, *provider, {kTest, random_uuid(), false, most_usage(prompt)});
  const auto answer = complete(provider->endpoint, prompt);
  settle(context, *provider, reservation, answer ? answer->usage : answer.error().usage);
  if (!answer) throw answer.error().refusal;
  return {{"ok", true}, {"provider", provider->id}, {"model", provider->endpoint.model}};
}

}  // namespace lumaquill::services::ai
