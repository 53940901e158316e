/*
 * Registers the AI gateway, a single POST route whose JSON body names the action to run, along
 * with the assistant's quota function and the administration functions. `run_action` looks the
 * name up in a table and hands the action a `Context` made from the call. The route and the quota
 * function share one `RunningOperations`.
 */
#include "services/ai/ai.hpp"

#include <map>

#include "services/ai/actions/actions.hpp"
#include "services/ai/administration.hpp"

namespace lumaquill::services {
namespace ai {
namespace {

/// A planning step carries a whole transcript, and a reply may carry pictures.
constexpr std::size_t kLargestBody = 2 << 20;

using Action = std::function<Response(const Context&, const Fields& body)>;

// Adapts actions that return plain JSON. `generate` stands in the table without it because it
// makes its own `Response`.
Action answering(Json (*action)(const Context&, const Fields&)) {
  return
      [action](const Context& context, const Fields& body) { return json_response(action(context, body)); };
}

Action quota_of(const Feature& feature) {
  // The feature is captured by reference, so it must outlive the table. The constants passed below
  // do.
  return [&feature](const Context& context, const Fields&) {
    require_providers(context);
    return json_response({{"quota", read_quota(context, feature)}});
  };
}

Response run_action(Call& call, RunningOperations& running) {
  static const std::map<std::string, Action> actions = {
      {"article-translate", answering(translate_article)},
      {"assistant", answering(plan_step)},
      {"assistant-generate", generate},
      {"story-part", answering(write_story_part)},
      {"story-plan", answering(plan_stories)},
      {"story-supplement", answering(write_story_supplement)},
      {"test", answering(test_provider)},
      {"word-distinction", answering(distinguish_words)},
      {"word-distinction-quota", quota_of(kWordDistinction)},
      {"word-translate", answering(translate_word)},
      {"word-translate-quota", quota_of(kWordTranslation)},
  };
  const auto& json = json_body(call);
  const Fields body(json);
  const auto action = actions.find(text_member(json, "action"));
  if (action == actions.end()) throw bad_request("不支持的 AI 操作");
  return action->second({call.environment, call.db, call.caller, running}, body);
}

}  // namespace
}  // namespace ai

void register_ai(Registry& registry) {
  // Both lambdas hold a copy of this pointer, so the object lives as long as either of them is
  // registered.
  const auto running = std::make_shared<ai::RunningOperations>();
  registry.routes.push_back({
      .method = "POST",
      .path = "/functions/v1/ai-gateway",
      .access = Access::none,
      .run = [running](Call& call, const Fields&) { return ai::run_action(call, *running); },
      .max_body_bytes = ai::kLargestBody,
      .needs_client_key = true,
  });
  // Unlike `quota_of` this does not call `require_providers`; with no slots the answer says
  // `configured: false`.
  const auto assistant_quota = [running](Call& call, const Fields&) {
    return ai::read_quota({call.environment, call.db, call.caller, *running}, ai::kAssistant);
  };
  registry.rpcs.push_back({"get_ai_assistant_quota", Access::read, assistant_quota});
  ai::register_administration(registry);
}

}  // namespace lumaquill::services
