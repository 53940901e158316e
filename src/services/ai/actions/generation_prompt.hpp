#pragma once

#include <string>
#include <string_view>

#include "services/ai/model/model.hpp"

namespace lumaquill::services::ai {

/// What a model answers, and nothing else, when a chat message needs the app's tools.
constexpr std::string_view kHandOver = "[[USE_APP]]";

/// For a free-text reply to `input.conversation`, with `input.materials` attached to its last message.
[[nodiscard]] Prompt chat_prompt(const std::string& instruction, const Json& input);

/// For a JSON object made from `input`, whose `image` goes as a picture.
[[nodiscard]] Prompt structured_prompt(const std::string& instruction, Json input);

}  // namespace lumaquill::services::ai
