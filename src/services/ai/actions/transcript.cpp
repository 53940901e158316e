/*
 * Rebuilds a model's conversation from the page's entries in a single pass. Assistant entries
 * become messages with tool calls; a tool result is stored in the matching call of the latest
 * proposal, and whatever matches none stays a message of its own. A last pass gives unanswered
 * calls a placeholder, so no call leaves here without a result.
 */
#include "services/ai/actions/transcript.hpp"

#include <algorithm>

#include "services/ai/texts.hpp"

namespace lumaquill::services::ai {
namespace {

constexpr auto kEarlierMessagesLeftOut = "（较早的对话已省略）";
constexpr auto kNoResult = R"({"status":"unknown","message":"没有这次调用的回执，不能当作已完成。"})";

// Text that is not JSON gives null, which is how callers tell plain messages from proposals and
// results.
Json json_content(const Fields& entry) {
  return parse_json(text_member(entry.json(), "content")).value_or(nullptr);
}

/// The page keeps only a summary of a completed call's arguments.
Json arguments_of(const Json& call) {
  for (const auto* key : {"arguments", "argumentsSummary"}) {
    if (member(call, key).is_object()) return call[key];
  }
  return Json::object();
}

Message proposal_of(const Fields& entry, std::size_t position) {
  const auto proposal = json_content(entry);
  Message message = {
      .from = Message::From::assistant,
      .text = proposal.is_object() ? text_member(proposal, "message") : text_member(entry.json(), "content")};
  for (const auto& call : list_member(proposal, "toolCalls")) {
    // The page's own ids repeat from step to step, which providers refuse.
    const auto id = fmt::format("call_{}_{}", position, message.calls.size());
    message.calls.push_back({id, text_member(call, "name"), arguments_of(call)});
  }
  return message;
}

/// Calls run in order, so a result belongs to the first of its name that has none.
bool answers_a_call(const Json& result, std::vector<ToolCall>& calls) {
  // Two calls of one name take their results in turn, because a filled call is passed over.
  const auto call = std::ranges::find_if(calls, [&](const ToolCall& candidate) {
    return candidate.result.empty() && member(result, "name") == candidate.name;
  });
  if (call == calls.end()) return false;
  call->result = to_json_text(result);
  return true;
}

}  // namespace

bool is_instruction(const Fields& entry) {
  return member(json_content(entry), "toolResult").is_null();
}

std::vector<Message> read_transcript(const std::vector<Fields>& entries) {
  std::vector<Message> messages;
  std::size_t last_proposal = 0;
  for (const auto& entry : entries) {
    if (entry.one_of("role", {"user", "assistant"}) == "assistant") {
      if (messages.empty()) messages.push_back({.text = kEarlierMessagesLeftOut});
      auto proposal = proposal_of(entry, messages.size());
      if (proposal.text.empty() && proposal.calls.empty()) continue;
      // An index and not a pointer, since push_back may move the messages.
      last_proposal = messages.size();
      messages.push_back(std::move(proposal));
    } else if (messages.empty() ||
               !answers_a_call(member(json_content(entry), "toolResult"), messages[last_proposal].calls)) {
      messages.push_back({.text = text_member(entry.json(), "content")});
    }
  }
  for (auto& message : messages) {
    for (auto& call : message.calls) {
      if (call.result.empty()) call.result = kNoResult;
    }
  }
  return messages;
}

}  // namespace lumaquill::services::ai
