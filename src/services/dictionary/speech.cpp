/*
 * Serves `POST /v1/tts`. A request is checked and turned into an utterance, whose accent and text
 * form the key of a cache. Only on a miss is the caller's throttle charged, the speech synthesized
 * and encoded, and the clip kept for the next request.
 */
#include "platform/speech.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "services/core/throttle.hpp"
#include "services/dictionary/clip_cache.hpp"
#include "services/dictionary/dictionary.hpp"
#include "services/dictionary/mp3.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

constexpr Range kTextLength = {1, 600};
constexpr std::size_t kLargestRequestBytes = 16 << 10;
/// The page refuses anything larger. Only a text of digits or signs takes that long to say.
constexpr std::size_t kLargestClipBytes = 512 << 10;
// Room for at least 64 clips, even if each has the largest size of 512 KiB.
constexpr std::size_t kCacheBytes = 32 << 20;
constexpr int kNewClipsPerMinute = 300;
constexpr auto kRetryAfterSeconds = "60";

struct Speaker {
  ClipCache cache{kCacheBytes};
  /// Each new clip starts a process.
  Throttle new_clips{kNewClipsPerMinute, std::chrono::minutes(1)};
};

platform::Utterance read_utterance(const Fields& body) {
  const auto text = trim(body.text("text", kTextLength));
  // The byte must be unsigned: as negative values, the bytes of non-ASCII UTF-8 characters would
  // count as below 0x20 and be refused.
  const auto is_control = [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; };
  if (text.empty() || std::ranges::any_of(text, is_control)) throw bad_request("朗读文本无效");
  return {.text = text, .language = body.one_of("accent", {"en-US", "en-GB"})};
}

std::string make_clip(const platform::Utterance& utterance) {
  auto clip = platform::synthesize_speech(utterance).and_then(encode_mp3);
  if (!clip) {
    // The cause goes to the log only; the client gets a general 503 and a time to wait.
    fmt::print(stderr, "Speech failed: {}\n", clip.error());
    Refusal unavailable(503, "SPEECH_UNAVAILABLE", "在线发音不可用");
    unavailable.headers["retry-after"] = kRetryAfterSeconds;
    throw unavailable;
  }
  if (clip->size() > kLargestClipBytes) throw bad_request("朗读文本过长");
  return std::move(*clip);
}

Response speak(Speaker& speaker, Call& call) {
  const auto& body = json_body(call);
  const auto utterance = read_utterance(Fields(body));
  // An accent contains no space, so different pairs cannot share a key: `en-US hello`.
  const auto key = utterance.language + ' ' + utterance.text;

  auto clip = speaker.cache.find(key);
  if (!clip) {
    // Counted before the clip is made, so a failed attempt counts too, while a cached clip costs
    // nothing.
    speaker.new_clips.count(call.caller.id, call.now);
    clip = make_clip(utterance);
    speaker.cache.keep(key, *clip);
  }
  return {.headers = {{"content-type", "audio/mpeg"}}, .body = std::move(*clip)};
}

}  // namespace

void register_speech(Registry& registry) {
  // The handler holds a shared pointer, so copies of it still use one cache and one throttle.
  auto run = [speaker = std::make_shared<Speaker>()](Call& call, const Fields&) {
    return speak(*speaker, call);
  };
  registry.routes.push_back({.method = "POST",
                             .path = "/v1/tts",
                             .access = Access::none,
                             .run = std::move(run),
                             .max_body_bytes = kLargestRequestBytes});
}

}  // namespace lumaquill::services
