#pragma once

#include <vector>

#include "services/ai/model/model.hpp"
#include "services/core/fields.hpp"

namespace lumaquill::services::ai {

/// The assistant's transcript as a model expects it. The page writes proposals and tool results as JSON
/// texts; here they become tool calls again, each with its result.
[[nodiscard]] std::vector<Message> read_transcript(const std::vector<Fields>& entries);

/// False for a tool result, which means that a task is already under way.
[[nodiscard]] bool is_instruction(const Fields& entry);

}  // namespace lumaquill::services::ai
