/*
 * Lets a teacher set a revision of a word book as work for students, and cancel it again.
 * Assigning checks the book, then the dates and the daily amount, then each student before writing
 * that student's row. Rows are unique by revision and student, and cancelling changes only the
 * status, so a later assignment of the same revision revives the row.
 */
#include <set>

#include "services/wordbooks/books.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::wordbooks {
namespace {

constexpr Range kStudentsPerAssignment = {1, 1000};
constexpr Range kDailyNewWords = {1, 1000};

// An unknown revision yields no book id, so own_book refuses it with the same 404 as a book of
// another owner.
Json book_to_assign(Call& call, const std::string& revision_id) {
  auto book = own_book(
      call, call.db.value("SELECT wordbook_id FROM user_wordbook_revisions WHERE id = ?1", {revision_id}));
  if (book["audience"] != "teacher") throw bad_request("个人词书不能布置给学生");
  if (!book["archived_at"].is_null()) throw Refusal(409, "WORDBOOK_ARCHIVED", "归档词书不能再布置");
  return book;
}

/// A student has one assignment of a revision: assigning it again renews that one.
Json assign_teacher_wordbook(Call& call, const Fields& arguments) {
  const auto revision_id = arguments.uuid("p_revision_id");
  const auto book = book_to_assign(call, revision_id);
  const Json start = arguments.date("p_start_date");
  const auto due = arguments.has("p_due_date") ? Json(arguments.date("p_due_date")) : Json();
  // No due date means no deadline. A due date equal to the start date is allowed.
  if (!due.is_null() && due < start) throw bad_request("截止日期不能早于开始日期");
  const auto daily = arguments.integer("p_daily_new_words", kDailyNewWords);
  const auto student_ids = arguments.uuids("p_student_ids", kStudentsPerAssignment);

  auto assignments = Json::array();
  // The set drops repeated ids, so a student named twice is written and counted once.
  for (const auto& student_id : std::set(student_ids.begin(), student_ids.end())) {
    require_own_student(call, student_id);
    // The values go in by position and must follow the table's column order; the last two are
    // created_at and updated_at. On a conflict the new random id is discarded: the row keeps its
    // id and created_at, while status, dates and daily amount are overwritten. RETURNING gives the
    // stored row in both cases.
    assignments.push_back(call.db.row(
        R"(
      INSERT INTO user_wordbook_assignments VALUES (?1, ?2, ?3, ?4, ?5, 'active', ?6, ?7, ?8, ?9, ?9)
      ON CONFLICT (revision_id, student_id) DO UPDATE
      SET status = 'active', start_date = ?6, due_date = ?7, daily_new_words = ?8, updated_at = ?9
      RETURNING *)",
        {random_uuid(), book["id"], revision_id, call.caller.id, student_id, start, due, daily,
         call.now_iso()}));
  }
  return {{"assigned_count", assignments.size()}, {"assignments", assignments}};
}

// The teacher is part of the WHERE, so another teacher's assignment looks the same as a missing
// one. Cancelling twice succeeds and only moves updated_at.
Json cancel_teacher_wordbook_assignment(Call& call, const Fields& arguments) {
  auto assignment = call.db.row(R"(
    UPDATE user_wordbook_assignments SET status = 'cancelled', updated_at = ?3
    WHERE id = ?1 AND teacher_id = ?2 RETURNING *)",
                                {arguments.uuid("p_assignment_id"), call.caller.id, call.now_iso()});
  if (assignment.is_null()) throw not_found("未找到这项布置");
  return assignment;
}

}  // namespace

void require_own_student(Call& call, const std::string& student_id) {
  // Being linked to the account is not enough: its profile must also have the student role. Both
  // failures give the same 403.
  if (!is_owner_or_supervisor(call, student_id) ||
      !call.db.exists("SELECT 1 FROM profiles WHERE id = ?1 AND role = 'student'", {student_id})) {
    throw forbidden("只能布置给已关联的学生");
  }
}

void register_assignments(Registry& registry) {
  // A row can be read from both sides, by its teacher and through its student.
  registry.tables.push_back({
      .name = "user_wordbook_assignments",
      .key = {"id"},
      .columns = {"id", "wordbook_id", "revision_id", "teacher_id", "student_id", "status", "start_date",
                  "due_date", "daily_new_words", "created_at", "updated_at"},
      .read = rule::any_of({rule::owner("teacher_id"), rule::owner_or_supervisor("student_id")}),
  });
  registry.rpcs.push_back(
      {"assign_teacher_wordbook", Access::write, assign_teacher_wordbook, Audience::teachers});
  registry.rpcs.push_back({"cancel_teacher_wordbook_assignment", Access::write,
                           cancel_teacher_wordbook_assignment, Audience::teachers});
}

}  // namespace lumaquill::services::wordbooks
