#include "platform/speech.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/child_process.hpp"
#include "support/text.hpp"

namespace lumaquill::platform {
namespace {

constexpr double kNormalWordsPerMinute = 160;
constexpr double kSlowestWordsPerMinute = 80;
constexpr double kFastestWordsPerMinute = 450;
constexpr double kNormalPitch = 50;
constexpr double kHighestPitch = 99;

constexpr std::size_t kWavHeaderBytes = 44;
constexpr std::size_t kFileSizeOffset = 4;
constexpr std::size_t kDataSizeOffset = 40;

Result<std::string> voice_for(std::string_view language) {
  if (language == "en-US") return "en-us";
  if (language == "en-GB") return "en-gb";
  // The plain `cmn` voice reads the pinyin it derives as if it were English.
  if (language == "zh-CN") return "cmn-latn-pinyin";
  return failure("no voice for {}", language);
}

std::string whole_number(double value, double lowest, double highest) {
  return fmt::format("{:.0f}", std::clamp(value, lowest, highest));
}

/// A size field counts the bytes that follow it.
void write_size_field(std::string& wav, std::size_t offset) {
  const auto size = static_cast<std::uint32_t>(wav.size() - offset - sizeof(std::uint32_t));
  for (std::size_t i = 0; i < sizeof size; ++i) wav[offset + i] = static_cast<char>(size >> (8 * i));
}

}  // namespace

Result<std::string> synthesize_speech(const Utterance& utterance) {
  const auto voice = voice_for(utterance.language);
  RETURN_IF_FAILED(voice);
  const std::string speed =
      whole_number(kNormalWordsPerMinute * utterance.rate, kSlowestWordsPerMinute, kFastestWordsPerMinute);
  const std::string pitch = whole_number(kNormalPitch * utterance.pitch, 0, kHighestPitch);
  // Double brackets would switch the synthesiser to its phoneme notation.
  const std::string text = replace_all(utterance.text, "[", "[ ") + "\n";

  auto wav = run_program(
      {"espeak-ng", "--stdin", "--stdout", "-b", "1", "-v", *voice, "-s", speed, "-p", pitch}, text);
  RETURN_IF_FAILED(wav);
  if (wav->size() < kWavHeaderBytes) return failure("the synthesiser produced no sound");
  // The header is written before the length is known.
  write_size_field(*wav, kFileSizeOffset);
  write_size_field(*wav, kDataSizeOffset);
  return wav;
}

}  // namespace lumaquill::platform
