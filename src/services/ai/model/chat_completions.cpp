/*
 * Translates between the service's own `Prompt` and `Completion` and the chat completions
 * protocol. `write_request` builds the HTTP request, `read_answer` reads a whole reply, and
 * `read_event` adds one event of a stream to a `Completion` that grows from event to event. The
 * three are published together as `kChatCompletionsWire`, which `complete` selects by the
 * endpoint's format.
 */
#include <algorithm>

#include "services/ai/model/wire_format.hpp"
#include "services/ai/texts.hpp"

namespace lumaquill::services::ai {
namespace {

Json content_of(const Message& message) {
  // Text alone goes out as a plain string; the list of parts is used when there are pictures.
  if (message.images.empty()) return message.text;
  auto parts = Json::array({{{"type", "text"}, {"text", message.text}}});
  for (const auto& image : message.images) {
    const auto url = fmt::format("data:{};base64,{}", image.media_type, image.base64);
    parts.push_back({{"type", "image_url"}, {"image_url", {{"url", url}}}});
  }
  return parts;
}

// One message can become several entries. An assistant message with two calls gives three: itself
// with both calls, then a `tool` entry for each result. The results must follow the entry that
// holds their calls, and the id ties them together.
void append_message(Json& messages, const Message& message) {
  Json entry = {{"role", message.from == Message::From::user ? "user" : "assistant"},
                {"content", content_of(message)}};
  for (const auto& call : message.calls) {
    // This protocol carries arguments as JSON text inside a string, which `arguments_of` undoes on
    // the way back.
    const Json function = {{"name", call.name}, {"arguments", to_json_text(call.arguments)}};
    entry["tool_calls"].push_back({{"id", call.id}, {"type", "function"}, {"function", function}});
  }
  messages.push_back(entry);
  for (const auto& call : message.calls) {
    messages.push_back({{"role", "tool"}, {"tool_call_id", call.id}, {"content", call.result}});
  }
}

HttpRequest write_request(const Endpoint& endpoint, const Prompt& prompt, bool stream) {
  Json body = {{"model", endpoint.model},
               {"max_tokens", prompt.max_tokens},
               {"temperature", prompt.temperature},
               {"stream", stream}};
  // Streams in this protocol report no usage unless asked to.
  if (stream) body["stream_options"] = {{"include_usage", true}};
  if (!prompt.system.empty()) body["messages"].push_back({{"role", "system"}, {"content", prompt.system}});
  for (const auto& message : prompt.messages) append_message(body["messages"], message);
  for (const auto& tool : prompt.tools) {
    const Json function = {
        {"name", tool.name}, {"description", tool.description}, {"parameters", tool.schema}};
    body["tools"].push_back({{"type", "function"}, {"function", function}});
  }
  return {.method = "POST",
          .url = endpoint.base_url + "/chat/completions",
          .headers = {{"authorization", "Bearer " + endpoint.key}, {"content-type", "application/json"}},
          .body = to_json_text(body)};
}

Json first_choice(const Json& body) {
  const auto& choices = list_member(body, "choices");
  // Null stands for a missing choice, as in the stream event that brings the usage with an empty
  // list.
  return choices.empty() ? Json() : choices.front();
}

Completion::End end_of(const Json& choice) {
  const auto& reason = member(choice, "finish_reason");
  if (reason == "length") return Completion::End::cut_short;
  // Any other reason counts as finished, even an absent one, so callers must first make sure that
  // there is something to judge.
  return reason == "content_filter" ? Completion::End::filtered : Completion::End::finished;
}

Usage usage_of(const Json& usage) {
  // Providers report cache hits under either name, so the larger count wins. It is capped at the
  // input, since `cost_of` subtracts it: 120 cached of 100 input tokens become 100.
  const auto cached = std::max(token_count(member(usage, "prompt_tokens_details"), "cached_tokens"),
                               token_count(usage, "prompt_cache_hit_tokens"));
  const auto input = token_count(usage, "prompt_tokens");
  return {input, std::min(cached, input), token_count(usage, "completion_tokens")};
}

Json arguments_of(const Json& written) {
  // A tool without parameters may come with no arguments or an empty string, and both mean an
  // empty object. Text that is not valid JSON becomes null, which keeps it apart from that case.
  if (written.is_null() || written == "") return Json::object();
  return written.is_string() ? parse_json(written.get<std::string>()).value_or(nullptr) : written;
}

Completion read_answer(const Json& body) {
  const auto choice = first_choice(body);
  const auto& message = member(choice, "message");
  // Returns before `end_of`, which would call a body without a message finished.
  if (!message.is_object()) return {};
  Completion completion = {.end = end_of(choice),
                           .text = text_of_content(member(message, "content")),
                           .usage = usage_of(member(body, "usage"))};
  for (const auto& call : list_member(message, "tool_calls")) {
    const auto& function = member(call, "function");
    completion.calls.push_back({text_member(call, "id"), text_member(function, "name"),
                                arguments_of(member(function, "arguments"))});
  }
  return completion;
}

void read_event(const Json& event, Completion& completion) {
  const auto choice = first_choice(event);
  completion.text += text_of_content(member(member(choice, "delta"), "content"));
  // Events before the last have no finish reason, and `end_of` would take that as finished.
  if (!text_member(choice, "finish_reason").empty()) completion.end = end_of(choice);
  // Usage may be null in other events, which must not wipe out a count already read.
  if (member(event, "usage").is_object()) completion.usage = usage_of(event["usage"]);
}

}  // namespace

const WireFormat kChatCompletionsWire = {write_request, read_answer, read_event};

}  // namespace lumaquill::services::ai
