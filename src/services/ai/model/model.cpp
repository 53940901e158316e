/*
 * Sends a prompt to a provider and turns whatever comes back into a `Completion` or a
 * `ModelFailure`. `complete` picks the wire format and lets `exchange` feed the reply into an
 * `AnswerReader`, which handles both event streams and whole documents. Text of a stream goes to
 * the caller as it arrives. Usage that the provider leaves out is estimated, and failures carry
 * what they are taken to have cost.
 */
#include "services/ai/model/model.hpp"

#include <algorithm>

#include "services/ai/model/provider_errors.hpp"
#include "services/ai/model/wire_format.hpp"

namespace lumaquill::services::ai {
namespace {

/// A stream wraps every few characters in an event of some hundred bytes.
constexpr std::uint64_t kLargestAnswer = 16 << 20;
// A Chinese character takes three bytes in UTF-8 and so counts as one token.
constexpr std::size_t kBytesPerToken = 3;
constexpr std::int64_t kTokensPerImage = 2600;
constexpr std::string_view kEventData = "data:";

std::int64_t guess_tokens(std::size_t bytes) {
  // Rounds up, so 10 bytes make 4 tokens, while nothing stays 0.
  return static_cast<std::int64_t>((bytes + kBytesPerToken - 1) / kBytesPerToken);
}

std::size_t size_of(const std::string& text, const std::vector<ToolCall>& calls) {
  auto bytes = text.size();
  for (const auto& call : calls) bytes += to_json_text(call.arguments).size() + call.result.size();
  return bytes;
}

/// A provider that reports no usage charges all the same.
Usage usage_or_guess(const Prompt& prompt, const Completion& completion) {
  auto usage = completion.usage;
  // The two counts are filled in separately, so a reported one is kept when the other is missing.
  if (usage.input_tokens == 0) usage.input_tokens = most_usage(prompt).input_tokens;
  if (usage.output_tokens == 0)
    usage.output_tokens = guess_tokens(size_of(completion.text, completion.calls));
  return usage;
}

/// Takes in a body, which is a stream of events when the provider says so and one document otherwise.
class AnswerReader {
 public:
  // Keeps references to both arguments, which must outlive the reader. `begin` has to run before
  // the first `take`, as it decides how the bytes are read.
  AnswerReader(const WireFormat& format, const OnText& on_text) : format_(format), on_text_(on_text) {}

  void begin(const HttpResponse& head) {
    const auto type = head.headers.find("content-type");
    // An error status is never read as a stream, so that its body stays whole for
    // `failure_of_status`. Comparing the start of the type lets a charset follow it.
    is_stream_ = head.ok() && type != head.headers.end() && type->second.starts_with("text/event-stream");
  }

  // Pieces of a body can end anywhere, even inside a character. Complete lines are taken out and
  // the rest waits in `pending_` for more. A body that is no stream simply gathers there.
  Result<void> take(std::string_view bytes) {
    pending_ += bytes;
    if (!is_stream_) return {};
    for (auto end = pending_.find('\n'); end != pending_.npos; end = pending_.find('\n')) {
      // This is a copy, because the next line removes the text from `pending_`.
      const auto line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      RETURN_IF_FAILED(take_line(line));
    }
    return {};
  }

  [[nodiscard]] const std::string& body() const { return pending_; }
  [[nodiscard]] bool has_passed_text_on() const { return on_text_ && !streamed_.text.empty(); }

  [[nodiscard]] Completion completion() const {
    return is_stream_ ? streamed_ : format_.read_answer(parse_json(pending_).value_or(nullptr));
  }

 private:
  Result<void> take_line(std::string_view line) {
    // Skips blank lines, event names and comments; the payload tells the kind of event.
    if (!line.starts_with(kEventData)) return {};
    const auto known = streamed_.text.size();
    // A payload that is not JSON, such as the closing `[DONE]`, is passed on as null instead of
    // ending the stream.
    format_.read_event(parse_json(line.substr(kEventData.size())).value_or(nullptr), streamed_);
    // The part that this event added. It is a view into the collected text, which the next event
    // may move, so a receiver that needs it later must copy it.
    const auto piece = std::string_view(streamed_.text).substr(known);
    if (on_text_ && !piece.empty() && !on_text_(piece)) return failure("the caller left");
    return {};
  }

  const WireFormat& format_;
  const OnText& on_text_;
  bool is_stream_ = false;
  std::string pending_;
  Completion streamed_;
};

HttpResult exchange(const HttpRequest& request, std::chrono::seconds patience, AnswerReader& reader) {
  const auto on_head = [&](const HttpResponse& head) {
    reader.begin(head);
    return Result<void>();
  };
  return send_http(request, {.total_timeout = patience,
                             .max_body_bytes = kLargestAnswer,
                             .on_head = on_head,
                             .on_body = [&](std::string_view bytes) { return reader.take(bytes); }});
}

/// For an exchange that brought neither an error status nor a whole answer.
ModelFailure unanswered(const HttpResult& response, const AnswerReader& reader, const Usage& usage) {
  using Kind = HttpError::Kind;
  // Comes before the check for streamed text, since a caller who leaves has usually had some
  // already and would be told of an interruption.
  if (!response && response.error().kind == Kind::rejected) {
    return {{kCallerLeft, "ASSISTANT_CANCELLED", "任务已停止"}, usage, true};
  }
  if (reader.has_passed_text_on())
    return {{502, "PROVIDER_STREAM_INTERRUPTED", "AI 回复中断，请稍后继续"}, usage, true};
  // The exchange went well but held no recognisable answer, as with a wrong address. No usage is
  // attached.
  if (response) return {{502, "PROVIDER_INVALID_FORMAT", "无法识别 AI 接口的响应，请检查接口地址和协议"}};

  const auto& error = response.error();
  // In these cases the provider had probably begun to work, so the usage counts. A connection that
  // was never made costs nothing.
  const bool was_at_work =
      error.timed_out || error.kind == Kind::interrupted || error.kind == Kind::too_large;
  const auto spent = was_at_work ? usage : Usage();
  if (error.timed_out) return {{504, "PROVIDER_TIMEOUT", "AI 接口响应超时，请稍后重试"}, spent};
  if (error.untrusted_certificate) {
    return {{502, "PROVIDER_CERTIFICATE_UNTRUSTED",
             "AI 接口的证书不受信任，请检查接口地址，或让运行澜羽服务的计算机信任该证书"}};
  }
  return {{502, "PROVIDER_UNAVAILABLE", "无法连接 AI 接口，请稍后重试"}, spent};
}

}  // namespace

Usage& Usage::operator+=(const Usage& other) {
  input_tokens += other.input_tokens;
  cached_input_tokens += other.cached_input_tokens;
  output_tokens += other.output_tokens;
  return *this;
}

Usage most_usage(const Prompt& prompt) {
  auto bytes = prompt.system.size();
  std::int64_t images = 0;
  for (const auto& message : prompt.messages) {
    bytes += size_of(message.text, message.calls);
    images += std::ssize(message.images);
  }
  for (const auto& tool : prompt.tools) bytes += tool.description.size() + to_json_text(tool.schema).size();
  // Output is set to the most the prompt allows, and no input is taken as cached. A text of 3000
  // bytes with 2 pictures gives 1000 + 5200 = 6200 input tokens.
  return {.input_tokens = guess_tokens(bytes) + images * kTokensPerImage, .output_tokens = prompt.max_tokens};
}

tl::expected<Completion, ModelFailure> complete(const Endpoint& endpoint, const Prompt& prompt,
                                                const OnText& on_text) {
  const auto& format = endpoint.format == kMessagesFormat ? kMessagesWire : kChatCompletionsWire;
  AnswerReader reader(format, on_text);
  auto response =
      exchange(format.write_request(endpoint, prompt, on_text != nullptr), prompt.patience, reader);
  if (response && !response->ok()) {
    // The body went to the reader as it arrived, so it is put back for the error to be worked out
    // from it.
    response->body = reader.body();
    const auto has_images = [](const Message& message) { return !message.images.empty(); };
    return tl::unexpected(failure_of_status(*response, std::ranges::any_of(prompt.messages, has_images)));
  }

  auto completion = reader.completion();
  // Done before the end is examined, so that the failures below carry the usage too.
  completion.usage = usage_or_guess(prompt, completion);
  // Judged by the answer, not the connection: if the end was read before the connection broke, the
  // answer stands.
  if (completion.end == Completion::End::open)
    return tl::unexpected(unanswered(response, reader, completion.usage));
  // A filtered answer is a failure for the caller, yet its tokens were used.
  if (completion.end == Completion::End::filtered) {
    return tl::unexpected(ModelFailure{content_filtered(), completion.usage, true});
  }
  return completion;
}

}  // namespace lumaquill::services::ai
