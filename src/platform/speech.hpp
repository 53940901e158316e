#pragma once

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace lumaquill::platform {

struct Utterance {
  std::string text;
  /// "en-US", "en-GB" or "zh-CN".
  std::string language;
  /// As in the Web Speech API: 1 is normal for both.
  double rate = 1;
  double pitch = 1;
};

/// The utterance as a WAV file. Blocks while the synthesiser runs.
[[nodiscard]] Result<std::string> synthesize_speech(const Utterance& utterance);

}  // namespace lumaquill::platform
