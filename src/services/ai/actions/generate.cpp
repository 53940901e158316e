#include "services/ai/actions/actions.hpp"
#include "services/ai/actions/generation_prompt.hpp"
#include "services/core/failures.hpp"
#include "support/text.hpp"

namespace lumaquill::services::ai {
namespace {

constexpr auto kChatReply = "chat_reply";
constexpr auto kWordbook = "wordbook";
constexpr Range kInstructionLength = {1, 60'000};
constexpr std::size_t kLongestReply = 64'000;
constexpr auto kCutShortNote = "\n\n（回复已达长度上限，发送“继续”可接着写。）";

/// The texts that each kind's object must have. The page checks word books, and has them repaired.
const std::map<std::string, std::vector<std::string_view>> kRequiredTexts = {
    {"article_translation", {"translation"}}, {"general", {}},  {"image_transcription", {"text"}},
    {"story", {"content", "translation"}},    {"wordbook", {}},
};

struct Generation {
  std::string kind;
  bool may_hand_over;
  Operation operation;
  Prompt prompt;
};

Generation generation_of(const Fields& body) {
  const auto kind = text_member(body.json(), "kind");
  const bool is_chat = kind == kChatReply;
  if (!is_chat && !kRequiredTexts.contains(kind)) throw bad_request("不支持的生成类型");
  const auto instruction = body.text("prompt", kInstructionLength);
  const auto& input = body.object("input").json();
  const Operation operation = {.feature = kAssistant,
                               .id = body.uuid("operation_id"),
                               .request = Json::array({kind, instruction, input}),
                               // The other kinds are steps of a task whose instruction has been counted.
                               .counted = is_chat || kind == "general"};
  // Kept out of the braces below: GCC 12 destroys a nested aggregate twice when a later member throws.
  const auto prompt = is_chat ? chat_prompt(instruction, input) : structured_prompt(instruction, input);
  return {kind, member(input, "autoRoute") == true, operation, prompt};
}

Json structured_value(const std::string& kind, const Completion& answer) {
  const auto value = answer.end == Completion::End::cut_short ? Json() : object_in(answer.text);
  // A word-book batch that is not whole JSON comes back as its text: the page keeps it and asks once for its
  // repair, and a text that is thrown away here would be paid for again.
  if (kind == kWordbook && !value.is_object()) return answer.text;
  if (answer.end == Completion::End::cut_short) throw output_incomplete();
  if (!value.is_object()) throw invalid_response("AI 返回的内容不是有效的 JSON，请重试");
  for (const auto key : kRequiredTexts.at(kind)) {
    if (trim(text_member(value, key)).empty()) throw invalid_response("AI 返回的内容不完整，请重试");
  }
  return value;
}

Json chat_value(const Completion& answer) {
  const auto text = trim(answer.text);
  if (text.empty()) throw invalid_response("AI 没有返回内容，请重试");
  // The learner has watched this text arrive, so it is kept even when it stops early.
  const auto reply = answer.end == Completion::End::cut_short ? text + kCutShortNote : text;
  if (count_characters(reply) > kLongestReply) throw output_incomplete();
  return {{"answer", reply}};
}

/// Holds the start of a reply back for as long as it may turn out to be the hand-over.
OnText without_hand_over(OnText on_text) {
  return [on_text, held = std::string(), is_reply = false](std::string_view piece) mutable {
    if (is_reply) return on_text(piece);
    held += piece;
    const auto start = trim(held);
    is_reply = !kHandOver.starts_with(start) && !start.starts_with(kHandOver);
    return !is_reply || on_text(held);
  };
}

Json run_generation(const Context& context, const Generation& generation, const OnText& on_text) {
  return run_operation(context, generation.operation, [&](Consultation& model) -> Json {
    const auto answer = model.ask(generation.prompt, on_text);
    if (generation.kind != kChatReply) return {{"value", structured_value(generation.kind, answer)}};
    if (!generation.may_hand_over || answer.text.find(kHandOver) == answer.text.npos) {
      return {{"value", chat_value(answer)}};
    }
    // The planning step that follows is counted instead.
    uncount(context, generation.operation.id);
    return {{"value", {{"requiresApp", true}}}};
  });
}

/// The status and headers have gone out, so the last line of the stream carries what they would have said.
Json error_event(const std::exception& error) {
  const auto response = failure_response(error, nullptr);
  auto event = Json::parse(response.body);
  event.update({{"type", "error"}, {"error", event["message"]}, {"status", response.status}});
  if (response.headers.contains("retry-after")) event["retryAfter"] = response.headers.at("retry-after");
  return event;
}

void stream_reply(const Context& context, const Generation& generation, const SendChunk& send) {
  const auto send_event = [&](const Json& event) { return send(to_json_text(event) + '\n'); };
  const OnText send_delta = [&](std::string_view text) {
    return send_event({{"type", "delta"}, {"text", text}});
  };
  try {
    const auto result = run_generation(context, generation,
                                       generation.may_hand_over ? without_hand_over(send_delta) : send_delta);
    send_event({{"type", "result"}, {"result", result}});
  } catch (const std::exception& error) {
    send_event(error_event(error));
  }
}

}  // namespace

Response generate(const Context& context, const Fields& body) {
  const auto generation = generation_of(body);
  if (generation.kind != kChatReply || member(body.json(), "stream") != true) {
    return json_response(run_generation(context, generation, {}));
  }
  const auto stream = [generation, caller = context.caller, &environment = context.environment,
                       &running = context.running](const SendChunk& send) {
    const auto db = environment.databases.lease();
    stream_reply({environment, *db, caller, running}, generation, send);
  };
  return {.headers = {{"content-type", "application/x-ndjson; charset=utf-8"}}, .stream = stream};
}

}  // namespace lumaquill::services::ai
