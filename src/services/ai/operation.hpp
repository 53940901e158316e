#pragma once

#include <functional>
#include <optional>
#include <string>

#include "services/ai/limits.hpp"

namespace lumaquill::services::ai {

/// One thing that a learner asks for, however many calls to a provider it takes.
struct Operation {
  const Feature& feature;
  std::string id;
  /// What was asked. The same id with anything else is a conflict.
  Json request;
  /// False for a later step of something that has been counted.
  bool counted = true;
};

/// An operation's way to the providers.
class Consultation {
 public:
  Consultation(const Context& context, const Operation& operation)
      : context_(context), operation_(operation), needs_counting_(operation.counted) {}

  /// Asks the slots in turn, passing over those that fail or are at a limit. With `on_text` the answer is
  /// streamed, and no other slot is asked once some of it has gone out.
  [[nodiscard]] Completion ask(const Prompt& prompt, const OnText& on_text = {});

  /// `provider`, `model` and `usage` of all that was asked.
  [[nodiscard]] Json receipt() const;

 private:
  [[nodiscard]] tl::expected<std::int64_t, Refusal> admit(const Provider& provider, const Prompt& prompt);

  const Context& context_;
  const Operation& operation_;
  bool needs_counting_;
  std::string provider_;
  std::string model_;
  Usage usage_;
};

/// Answers an operation once. `work` gives the result, or refuses when the model's answer will not do.
///
/// A result is kept, and a repeat gets it again for nothing. A failure takes none of the learner's requests
/// and may be tried again. Both are given the receipt and the `quota`.
[[nodiscard]] Json run_operation(const Context& context, const Operation& operation,
                                 const std::function<Json(Consultation&)>& work);

/// How often an operation that has no result has failed.
[[nodiscard]] int failures_of(const Context& context, const std::string& operation_id);

}  // namespace lumaquill::services::ai
