/*
 * Asks the model for the next step of a task and turns its answer into a proposal for the page.
 * The transcript, the current situation and the page's tools make up the prompt; the answer is
 * then checked against that same tool list. Calls to `respond` are folded into the proposal's own
 * fields, and the other calls are listed for the page. No tool is run here: results arrive with
 * the transcript of a later step.
 */
#include <algorithm>
#include <regex>

#include "services/ai/actions/actions.hpp"
#include "services/ai/actions/transcript.hpp"
#include "support/text.hpp"

// A provider's tool calls have no room for the rest of a proposal. So the model ends its turn by calling one
// more tool, `respond`, and every tool of the page takes one more argument, `completeAfterTools`.
namespace lumaquill::services::ai {
namespace {

constexpr auto kRespond = "respond";
constexpr auto kCompleteAfterTools = "completeAfterTools";
constexpr Range kTranscriptLength = {1, 400};
// With `respond` added, a model is offered at most 128 tools.
constexpr Range kToolCount = {0, 127};
constexpr Range kToolName = {1, 64};
constexpr std::size_t kMostCallsPerStep = 16;
constexpr std::size_t kLongestMessage = 16'000;
constexpr std::size_t kClaimLength = 40;

Tool respond_tool() {
  const auto definition = Json::parse(prompt_text("planner-respond-tool"));
  return {kRespond, definition["description"], definition["inputSchema"]};
}

std::vector<Tool> tools_of(const Fields& body) {
  std::vector<Tool> tools;
  if (body.has("tools")) {
    for (const auto& tool : body.objects("tools", kToolCount)) {
      auto schema = tool.has("inputSchema") ? tool.object("inputSchema").json() : Json::object();
      schema["type"] = "object";
      // A missing or malformed `properties` becomes an empty object, so that the extra argument
      // can be added by key.
      if (!member(schema, "properties").is_object()) schema["properties"] = Json::object();
      schema["properties"][kCompleteAfterTools] = {{"type", "boolean"}};
      tools.push_back({tool.text("name", kToolName), text_member(tool.json(), "description"), schema});
    }
  }
  // Added even when the page sends no tools, so the model can still end its turn with it.
  tools.push_back(respond_tool());
  return tools;
}

/// What changes comes last, so that a provider can cache the rest.
std::string system_text(const Context& context, const Fields& body) {
  auto text = fmt::format("{}\n\n# 当前情况\n北京时间 {}，用户角色 {}。", prompt_text("planner"),
                          beijing_day(context.now()), role_name(context.caller.role));
  const auto& app = member(body.json(), "app_context");
  if (!app.is_null()) text += "\n" + (app.is_string() ? app.get<std::string>() : to_json_text(app));
  return text;
}

/// A model that announces a change in plain words is held to a receipt like one that declares it.
bool claims_a_change(const std::string& message) {
  // The punctuation is listed as alternatives and not in brackets, because std::regex over char
  // matches single bytes and these characters take several in UTF-8. "好的，已为你添加" matches. "已删除的单词"
  // does not, since the 的 after the verb makes it a description.
  static const std::regex claim(
      "^((好的|好|没问题)(，|。|！|,| )*)?(我)?已(经)?(成功|(为|帮|替|给)(你|您))*"
      "(把|将|保存|添加|加入|追加|删除|布置|导出|导入|创建|新建|修改|更新|设置)(?!的)");
  return std::regex_search(first_characters(message, kClaimLength), claim);
}

void check_call(const ToolCall& call, const std::vector<Tool>& offered) {
  // The model chose this name, so it is shortened for the refusal's details; the lookup below uses
  // it whole.
  const auto name = first_characters(call.name, kToolName.max);
  if (std::ranges::find(offered, call.name, &Tool::name) == offered.end()) {
    Refusal refusal(502, "ASSISTANT_INVALID_TOOL", "AI 选择了当前未提供的操作");
    refusal.fields["details"] = {{"tool", name},
                                 {"hint", "只调用当前列出的工具；其余的先用 load_tools 展开。"}};
    throw refusal;
  }
  if (!call.arguments.is_object()) {
    auto refusal = invalid_response("AI 返回的操作参数不是有效的 JSON 对象");
    refusal.fields["details"] = {{"tool", name}};
    throw refusal;
  }
}

// A blank message leaves the answer's plain text in place. Once `respond` is called, `done` holds
// only if it is exactly true, whereas an answer without the call starts out as done. With several
// such calls the last flags win, but the evidence adds up.
void add_response(Json& proposal, const Json& response) {
  if (const auto message = trim(text_member(response, "message")); !message.empty())
    proposal["message"] = message;
  proposal["done"] = member(response, "done") == true;
  proposal["requiresAction"] = member(response, "requiresAction") == true;
  for (const auto& id : list_member(response, "evidence")) {
    proposal["completionEvidence"].push_back({{"operationId", id}});
  }
}

Json proposal_of(const Completion& answer, const std::vector<Tool>& offered) {
  if (answer.end == Completion::End::cut_short) throw output_incomplete();
  // `respond` counts too: 15 other calls with it pass, 16 with it are refused.
  if (answer.calls.size() > kMostCallsPerStep) {
    throw Refusal(422, "ASSISTANT_COMPLEXITY_LIMIT", "这一步包含的操作过多，请把任务拆开");
  }
  Json proposal = {{"message", trim(answer.text)}, {"done", true}, {"requiresAction", false}};
  auto calls = Json::array();
  for (auto call : answer.calls) {
    check_call(call, offered);
    if (call.name == kRespond) {
      add_response(proposal, call.arguments);
      continue;
    }
    // One call that asks for this sets it for the whole proposal. The argument was added by
    // tools_of, so it is removed before the page gets the call.
    if (member(call.arguments, kCompleteAfterTools) == true) proposal[kCompleteAfterTools] = true;
    call.arguments.erase(kCompleteAfterTools);
    // The number counts only calls kept for the page: if a `respond` comes first, the next call
    // without an id still gets "0".
    const auto id = call.id.empty() ? std::to_string(calls.size()) : call.id;
    calls.push_back({{"id", id}, {"name", call.name}, {"arguments", call.arguments}});
  }

  const auto message = text_member(proposal, "message");
  if (calls.empty() && message.empty()) throw invalid_response("AI 未返回有效答复或操作");
  if (count_characters(message) > kLongestMessage) throw output_incomplete();
  // Only for an answer with no calls at all; where `respond` was called, its own flag stands.
  if (answer.calls.empty() && claims_a_change(message)) proposal["requiresAction"] = true;
  // Must follow the loop, as it overrules a `respond` that said done while other calls still have
  // to run.
  if (!calls.empty()) proposal["done"] = false;
  proposal["toolCalls"] = calls;
  return proposal;
}

}  // namespace

// The last message decides the counting: an instruction from the learner is counted, a step that
// continues from a tool result is not. The minimum length of 1 is what makes back() valid here.
Json plan_step(const Context& context, const Fields& body) {
  const auto entries = body.objects("messages", kTranscriptLength);
  const Prompt prompt = {
      .system = system_text(context, body), .messages = read_transcript(entries), .tools = tools_of(body)};
  // The tools and the context may differ when a step is repeated after a restart; it is still that step.
  const Operation operation = {.feature = kAssistant,
                               .id = body.uuid("operation_id"),
                               .request = member(body.json(), "messages"),
                               .counted = is_instruction(entries.back())};
  return run_operation(context, operation,
                       [&](Consultation& model) { return proposal_of(model.ask(prompt), prompt.tools); });
}

}  // namespace lumaquill::services::ai
