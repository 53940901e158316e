#pragma once

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace lumaquill::services {

/// Encodes what `synthesize_speech` gives: a plain WAV file of 16-bit samples in one channel.
[[nodiscard]] Result<std::string> encode_mp3(std::string_view wav);

}  // namespace lumaquill::services
