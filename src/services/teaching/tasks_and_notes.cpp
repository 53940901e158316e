/*
 * Declares the tables for learning tasks and teachers' notes, and a function that expires old
 * tasks. The row rules decide who may write, while the `before_write` hooks fill in server-side
 * values and limit what a write may change. A new task passes its checks, then cancels the
 * student's active one, and only then is inserted by the table writer.
 */
#include "services/teaching/handlers.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::teaching {
namespace {

/// A study day ends at 04:00, and the last time zone is twelve hours behind UTC.
constexpr auto kUntilADayHasEndedEverywhere = std::chrono::hours(16);

// Even an admin must be named as the row's teacher to satisfy this. Task updates add a separate
// admin rule to get round that.
const RowRule kWrittenByTheStudentsTeacher = R"(teacher_id = :caller AND (:role = 'admin' OR
  student_id IN (SELECT link.student_id FROM active_teaching_links AS link WHERE link.teacher_id = :caller)))";

/// A student has one active task: a new one replaces it.
void prepare_new_task(Call& call, Json& values) {
  const Fields task(values);
  const auto student_id = task.uuid("student_id");
  if (!call.caller.teaches() || !is_owner_or_supervisor(call, student_id) ||
      !call.db.exists("SELECT 1 FROM profiles WHERE id = ?1 AND role = 'student'", {student_id})) {
    throw forbidden("只能给已关联的学生布置任务");
  }
  if (!call.db.exists("SELECT 1 FROM wordbooks WHERE id = ?1 AND is_active", {values["book_id"]})) {
    throw bad_request("词书不存在");
  }
  // A task may start and end on the same day.
  if (task.date("due_date") < task.date("start_date")) throw bad_request("截止日期不能早于开始日期");

  // This comes after the checks above, so a task refused by them leaves the current one alone.
  call.db.execute(
      "UPDATE learning_tasks SET status = 'cancelled', updated_at = ?2 WHERE student_id = ?1 AND status = "
      "'active'",
      {student_id, call.now_iso()});
  // Overwrites any status the caller sent. The id and creation time can be set here because the
  // check for writable columns has already run.
  values.update({{"id", random_uuid()}, {"status", "active"}, {"created_at", call.now_iso()}});
}

bool before_task_write(Call& call, const Json& stored, Json& values) {
  if (stored.is_null()) {
    prepare_new_task(call, values);
  } else {
    // Ending it is the only change, so that the history says what was really set.
    const auto status = Fields(values).one_of("status", {"completed", "expired", "cancelled"});
    // False makes the update return the stored row unchanged, so ending a task twice is no error.
    // An invalid status is still refused first.
    if (stored["status"] != "active") return false;
    // Drops every other column that was sent along.
    values = {{"status", status}};
  }
  values["updated_at"] = call.now_iso();
  return true;
}

/// Each page judges a task by its own study day. This only settles those that are over for everybody.
Json expire_learning_tasks(Call& call, const Fields&) {
  // The 16 hours are the 4 after midnight plus the 12 behind UTC. A task due on the 10th is
  // expired from 16:00 UTC on the 11th, when the shifted time reaches the 11th.
  return call.db.execute(R"(
    UPDATE learning_tasks SET status = 'expired', updated_at = ?1
     WHERE status = 'active' AND due_date < date(?2))",
                         {call.now_iso(), to_iso(call.now - kUntilADayHasEndedEverywhere)});
}

bool before_note_write(Call& call, const Json&, Json& values) {
  // Replaces whatever time the caller sent, although the column is writable.
  values["updated_at"] = call.now_iso();
  return true;
}

TableDeclaration tasks() {
  TableDeclaration table{
      .name = "learning_tasks",
      .key = {"id"},
      .writable = {"student_id", "teacher_id", "book_id", "daily_new_words", "review_mode", "start_date",
                   "due_date", "note", "status", "updated_at"},
      .read = rule::owner_or_supervisor("student_id"),
      .insert = kWrittenByTheStudentsTeacher,
      .update = rule::any_of({kWrittenByTheStudentsTeacher, rule::admin()}),
      .before_write = before_task_write,
  };
  table.columns = table.writable;
  // These two can be read but not sent: the writer answers 403 for a known column that is not
  // writable.
  table.columns.insert(table.columns.end(), {"id", "created_at"});
  return table;
}

TableDeclaration notes() {
  TableDeclaration table{
      .name = "report_teacher_notes",
      .key = {"student_id", "teacher_id", "report_type", "period_start", "period_end"},
      .read = rule::owner_or_supervisor("student_id"),
      .insert = kWrittenByTheStudentsTeacher,
      .update = kWrittenByTheStudentsTeacher,
      .before_write = before_note_write,
  };
  table.columns = table.key;
  table.columns.insert(table.columns.end(), {"teacher_comment", "next_period_plan", "updated_at"});
  table.writable = table.columns;
  return table;
}

}  // namespace

void register_tasks_and_notes(Registry& registry) {
  registry.tables.push_back(tasks());
  registry.tables.push_back(notes());
  registry.rpcs.push_back({"expire_learning_tasks", Access::write, expire_learning_tasks});
}

}  // namespace lumaquill::services::teaching
