/*
 * Adds the teaching calls to the registry and gives their handlers two shared helpers: one turns a
 * requested student id into an id the caller may read, the other names the current study day.
 */
#include "services/teaching/teaching.hpp"

#include "services/teaching/handlers.hpp"

namespace lumaquill::services {
namespace teaching {

// Throws before it returns, so a handler that takes its id from here cannot go on to query a
// student the caller has no claim to.
std::string readable_student(Call& call, const Fields& arguments) {
  auto student_id = arguments.uuid("p_student_id");
  if (!is_owner_or_supervisor(call, student_id)) throw forbidden("无权查看该学生的学习数据");
  return student_id;
}

// The day turns at 04:00 local time: 03:30 on 2 May still counts as 1 May.
std::string current_study_day(Call& call) {
  return call.db.value("SELECT date(?1, 'localtime', '-4 hours')", {call.now_iso()});
}

}  // namespace teaching

void register_teaching(Registry& registry) {
  using namespace teaching;
  register_tasks_and_notes(registry);
  registry.rpcs.insert(
      registry.rpcs.end(),
      {
          {"get_student_recent_learning_records", Access::read, get_student_recent_learning_records},
          {"get_student_assigned_wordbook_progress", Access::read, get_student_assigned_wordbook_progress},
          {"get_student_weak_items", Access::read, get_student_weak_items},
          {"get_teacher_content_dashboard", Access::read, get_teacher_content_dashboard, Audience::teachers},
          {"get_learning_diagnosis_facts", Access::read, get_learning_diagnosis_facts},
          {"get_word_error_summary", Access::read, get_word_error_summary},
      });
}

}  // namespace lumaquill::services
