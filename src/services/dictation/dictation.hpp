#pragma once

#include <string>

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// Dictation papers: their answers behind a QR code, assignments and self-assessments.
void register_dictation(Registry& registry);

/// The caller's papers, newest first, with how their students did.
[[nodiscard]] Json teacher_papers(Call& call);

/// `[{error_type, count}]` over all of a student's self-assessments, the most frequent first.
[[nodiscard]] Json self_assessment_errors(Call& call, const std::string& student_id);

}  // namespace lumaquill::services
