/*
 * Translates prompts and answers to and from the messages protocol, as the counterpart of the chat
 * completions format. Its three functions are published as `kMessagesWire`. Content travels as
 * typed blocks, which `append_block` gathers into messages of alternating roles. For a stream,
 * `read_event` builds up the usage, text and end from different kinds of event.
 */
#include "services/ai/model/wire_format.hpp"
#include "services/ai/texts.hpp"
#include "support/text.hpp"

namespace lumaquill::services::ai {
namespace {

constexpr auto kProtocolVersion = "2023-06-01";

/// The roles must alternate, so a block joins the last message when that has its role.
void append_block(Json& messages, const char* role, const Json& block) {
  // The list starts out as null, which counts as empty, so that test must come before `back()`.
  // Tool results followed by a user's message thus end up in one user message.
  if (messages.empty() || messages.back()["role"] != role) messages.push_back({{"role", role}});
  messages.back()["content"].push_back(block);
}

void append_message(Json& messages, const Message& message) {
  const auto* role = message.from == Message::From::user ? "user" : "assistant";
  for (const auto& image : message.images) {
    const Json source = {{"type", "base64"}, {"media_type", image.media_type}, {"data", image.base64}};
    append_block(messages, role, {{"type", "image"}, {"source", source}});
  }
  // The protocol refuses empty text blocks, for instance in a turn that consists of tool calls
  // alone. Text that is kept goes out untrimmed.
  if (!trim(message.text).empty()) append_block(messages, role, {{"type", "text"}, {"text", message.text}});
  for (const auto& call : message.calls) {
    append_block(messages, role,
                 {{"type", "tool_use"}, {"id", call.id}, {"name", call.name}, {"input", call.arguments}});
  }
  // A second loop keeps all calls in one assistant message and all results in the user message
  // after it. Two calls give two messages; writing each result right after its call would give
  // four.
  for (const auto& call : message.calls) {
    append_block(messages, "user",
                 {{"type", "tool_result"}, {"tool_use_id", call.id}, {"content", call.result}});
  }
}

HttpRequest write_request(const Endpoint& endpoint, const Prompt& prompt, bool stream) {
  Json body = {{"model", endpoint.model},
               {"max_tokens", prompt.max_tokens},
               {"temperature", prompt.temperature},
               {"stream", stream}};
  // The system prompt is a field of its own here, not a message.
  if (!prompt.system.empty()) body["system"] = prompt.system;
  for (const auto& message : prompt.messages) append_message(body["messages"], message);
  for (const auto& tool : prompt.tools) {
    body["tools"].push_back(
        {{"name", tool.name}, {"description", tool.description}, {"input_schema", tool.schema}});
  }
  // A base address may be given with or without the version: one ending in `/v1` gets `/messages`,
  // another gets `/v1/messages`.
  const bool has_version = to_ascii_lower(endpoint.base_url).ends_with("/v1");
  return {.method = "POST",
          .url = endpoint.base_url + (has_version ? "/messages" : "/v1/messages"),
          .headers = {{"x-api-key", endpoint.key},
                      {"anthropic-version", kProtocolVersion},
                      {"content-type", "application/json"}},
          .body = to_json_text(body)};
}

Completion::End end_of(const Json& reason) {
  if (reason == "max_tokens") return Completion::End::cut_short;
  // Other reasons, such as a turn that stops to use a tool, count as finished.
  return reason == "refusal" ? Completion::End::filtered : Completion::End::finished;
}

/// Here the input count leaves out what was read from the cache or written to it.
Usage usage_of(const Json& usage) {
  // The parts are added up so that the input includes the cached tokens, as `cost_of` expects.
  // With 100 new tokens, 20 written to the cache and 300 read from it, the input is 420, of which
  // 300 are cached.
  const auto cached = token_count(usage, "cache_read_input_tokens");
  const auto fresh = token_count(usage, "input_tokens") + token_count(usage, "cache_creation_input_tokens");
  return {fresh + cached, cached, token_count(usage, "output_tokens")};
}

Completion read_answer(const Json& body) {
  const auto& content = member(body, "content");
  // Without this an error document sent with a good status would pass for a finished answer, since
  // `end_of` takes a missing reason as finished.
  if (!content.is_array()) return {};
  Completion completion = {.end = end_of(member(body, "stop_reason")),
                           .text = text_of_content(content),
                           .usage = usage_of(member(body, "usage"))};
  for (const auto& block : content) {
    // Other kinds of block are no calls; the text has been collected above.
    if (member(block, "type") != "tool_use") continue;
    completion.calls.push_back(
        {text_member(block, "id"), text_member(block, "name"), member(block, "input")});
  }
  return completion;
}

void read_event(const Json& event, Completion& completion) {
  const auto& type = member(event, "type");
  const auto& delta = member(event, "delta");
  if (type == "message_start") {
    // Replaces the whole usage, input and cache counts included. It comes first in a stream, and
    // `message_delta` later fills in the output alone.
    completion.usage = usage_of(member(member(event, "message"), "usage"));
    completion.usage.output_tokens = 0;  // only the last event has the real count
  } else if (type == "content_block_delta") {
    completion.text += text_member(delta, "text");
  } else if (type == "message_delta") {
    completion.end = end_of(member(delta, "stop_reason"));
    // Assigned rather than added, because the count in this event is already a running total.
    completion.usage.output_tokens = token_count(member(event, "usage"), "output_tokens");
  }
}

}  // namespace

const WireFormat kMessagesWire = {write_request, read_answer, read_event};

}  // namespace lumaquill::services::ai
