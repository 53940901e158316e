#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/core/refusal.hpp"

/// One question to a language model and its answer, whichever format the provider speaks.
namespace lumaquill::services::ai {

constexpr std::string_view kChatCompletionsFormat = "openai_chat_completions";
constexpr std::string_view kMessagesFormat = "anthropic_messages";

/// The status of the refusal that ends a stream which nobody reads any more.
constexpr int kCallerLeft = 499;

struct Endpoint {
  std::string format;
  std::string base_url;
  std::string model;
  std::string key;
};

struct Tool {
  std::string name;
  std::string description;
  Json schema;
};

struct ToolCall {
  std::string id;
  std::string name;
  /// Null when what the model wrote is not JSON.
  Json arguments;
  /// In a prompt: what came of the call.
  std::string result;
};

struct Image {
  std::string media_type;
  std::string base64;
};

struct Message {
  enum class From { user, assistant };
  From from = From::user;
  std::string text;
  std::vector<Image> images;
  std::vector<ToolCall> calls;
};

struct Prompt {
  std::string system;
  std::vector<Message> messages;
  std::vector<Tool> tools;
  std::int64_t max_tokens = 8000;
  double temperature = 0.3;
  std::chrono::seconds patience{240};
};

struct Usage {
  /// Including the cached ones.
  std::int64_t input_tokens = 0;
  std::int64_t cached_input_tokens = 0;
  std::int64_t output_tokens = 0;

  Usage& operator+=(const Usage& other);
};

struct Completion {
  /// `open` is a stream that has not said how it ends.
  enum class End { open, finished, cut_short, filtered };
  End end = End::open;
  std::string text;
  std::vector<ToolCall> calls;
  Usage usage;
};

struct ModelFailure {
  Refusal refusal;
  /// What the provider may charge for all the same.
  Usage usage;
  /// Whether it would be wrong to ask another provider.
  bool is_final = false;
};

/// Takes each new piece of a streamed answer. False ends the stream.
using OnText = std::function<bool(std::string_view piece)>;

/// A generous guess at the input, and all the output that is allowed.
[[nodiscard]] Usage most_usage(const Prompt& prompt);

/// Blocks until the answer is complete. A failure never quotes the provider, whose words may hold the key.
[[nodiscard]] tl::expected<Completion, ModelFailure> complete(const Endpoint& endpoint, const Prompt& prompt,
                                                              const OnText& on_text = {});

}  // namespace lumaquill::services::ai
