#pragma once

#include <string>

#include "services/core/registry.hpp"

namespace lumaquill::services::teaching {

void register_tasks_and_notes(Registry& registry);

Json get_student_recent_learning_records(Call& call, const Fields& arguments);
Json get_student_assigned_wordbook_progress(Call& call, const Fields& arguments);
Json get_student_weak_items(Call& call, const Fields& arguments);
Json get_teacher_content_dashboard(Call& call, const Fields& arguments);
Json get_learning_diagnosis_facts(Call& call, const Fields& arguments);
Json get_word_error_summary(Call& call, const Fields& arguments);

/// `p_student_id`, when that is the caller or somebody they supervise.
[[nodiscard]] std::string readable_student(Call& call, const Fields& arguments);

/// The study day, which starts at 04:00. No request names a time zone, so this machine's stands in.
[[nodiscard]] std::string current_study_day(Call& call);

}  // namespace lumaquill::services::teaching
