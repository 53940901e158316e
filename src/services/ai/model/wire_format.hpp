#pragma once

#include "services/ai/model/model.hpp"
#include "support/http_client.hpp"

namespace lumaquill::services::ai {

/// How one family of providers spells a question and its answer.
struct WireFormat {
  HttpRequest (*write_request)(const Endpoint& endpoint, const Prompt& prompt, bool stream);
  /// The completion's end stays open when the body is no answer in this format.
  Completion (*read_answer)(const Json& body);
  /// Adds one event of a stream, which carries text only.
  void (*read_event)(const Json& event, Completion& completion);
};

extern const WireFormat kChatCompletionsWire;
extern const WireFormat kMessagesWire;

/// A count of tokens as a provider reports it; 0 when it is missing or absurd.
[[nodiscard]] std::int64_t token_count(const Json& usage, std::string_view key);

/// A text, or the texts of a list of blocks.
[[nodiscard]] std::string text_of_content(const Json& content);

}  // namespace lumaquill::services::ai
