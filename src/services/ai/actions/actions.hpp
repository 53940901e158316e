#pragma once

#include "services/ai/operation.hpp"
#include "services/ai/running_operations.hpp"
#include "services/ai/texts.hpp"
#include "services/core/fields.hpp"

/// The gateway's actions. Each takes the body of the request; docs/ai.md lists what they answer.
namespace lumaquill::services::ai {

[[nodiscard]] Json test_provider(const Context& context, const Fields& body);

[[nodiscard]] Json translate_word(const Context& context, const Fields& body);
[[nodiscard]] Json distinguish_words(const Context& context, const Fields& body);
[[nodiscard]] Json translate_article(const Context& context, const Fields& body);

[[nodiscard]] Json plan_stories(const Context& context, const Fields& body);
[[nodiscard]] Json write_story_part(const Context& context, const Fields& body);
[[nodiscard]] Json write_story_supplement(const Context& context, const Fields& body);

[[nodiscard]] Json plan_step(const Context& context, const Fields& body);
[[nodiscard]] Response generate(const Context& context, const Fields& body);

/// The model's answer is not what was asked for.
[[nodiscard]] inline Refusal unusable_answer(const std::string& message) {
  return {502, "PROVIDER_INVALID_FORMAT", message};
}

/// The same for the assistant, whose page tries again under a new operation id after these two.
[[nodiscard]] inline Refusal invalid_response(const std::string& message) {
  return {502, "ASSISTANT_INVALID_RESPONSE", message};
}

[[nodiscard]] inline Refusal output_incomplete() {
  return {502, "ASSISTANT_OUTPUT_INCOMPLETE", "AI 的输出过长被截断，请缩小单次处理的内容"};
}

}  // namespace lumaquill::services::ai
