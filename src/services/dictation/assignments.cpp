/*
 * Hands papers out to students and calls such assignments off, through two RPCs for teachers over
 * `dictation_assignments`. Assigning first makes sure that the caller owns the paper and that it
 * still stands, then writes one row per student. Cancelling only changes the status, so the row
 * stays and assigning the same paper again revives it under its old id.
 */
#include <set>

#include "services/dictation/papers.hpp"
#include "services/wordbooks/books.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::dictation {
namespace {

constexpr Range kStudentsPerAssignment = {1, 1000};

/// A student has one assignment of a paper: assigning it again renews that one, and keeps what they did.
Json assign_dictation_paper(Call& call, const Fields& arguments) {
  const auto paper = own_paper(call, arguments);
  const auto standing = standing_of(call, paper);
  if (standing == "revoked") throw Refusal(409, "PAPER_REVOKED", "试卷已撤销，不能再布置");
  if (standing != "active") throw Refusal(409, "PAPER_ARCHIVED", "试卷所属词书已归档，不能再布置");
  // Without `p_due_at` this is null, and renewing an assignment then clears the due date it had.
  const auto due = arguments.has("p_due_at") ? Json(arguments.time("p_due_at")) : Json();
  const auto student_ids = arguments.uuids("p_student_ids", kStudentsPerAssignment);

  auto assignments = Json::array();
  // The set drops repeated ids: three ids of which two are equal give two rows and an
  // `assigned_count` of 2.
  for (const auto& student_id : std::set(student_ids.begin(), student_ids.end())) {
    wordbooks::require_own_student(call, student_id);
    // On a conflict `status` is that of the existing row. Only a cancelled one changes: it becomes
    // `completed` if the student had submitted an assessment of this paper, else `assigned`.
    assignments.push_back(
        call.db.row(R"(
      INSERT INTO dictation_assignments VALUES (?1, ?2, ?3, ?4, 'assigned', ?5, ?6)
      ON CONFLICT (paper_id, student_id) DO UPDATE SET due_at = ?5, status = CASE
        WHEN status <> 'cancelled' THEN status
        WHEN EXISTS (SELECT 1 FROM dictation_assessments
                     WHERE paper_id = ?2 AND student_id = ?4 AND submitted_at IS NOT NULL) THEN 'completed'
        ELSE 'assigned' END
      RETURNING *)",
                    {random_uuid(), paper["id"], call.caller.id, student_id, due, call.now_iso()}));
  }
  return {{"assigned_count", assignments.size()}, {"assignments", assignments}};
}

Json cancel_dictation_assignment(Call& call, const Fields& arguments) {
  // The teacher is part of the condition, so another teacher's assignment ends in the same 404 as
  // an unknown id. Cancelling twice succeeds both times.
  auto assignment = call.db.row(
      "UPDATE dictation_assignments SET status = 'cancelled' WHERE id = ?1 AND teacher_id = ?2 RETURNING *",
      {arguments.uuid("p_assignment_id"), call.caller.id});
  if (assignment.is_null()) throw not_found("未找到这项布置");
  return assignment;
}

}  // namespace

void register_assignments(Registry& registry) {
  registry.tables.push_back({
      .name = "dictation_assignments",
      .key = {"id"},
      .columns = {"id", "paper_id", "teacher_id", "student_id", "status", "due_at", "created_at"},
      .read = rule::owner_or_supervisor("student_id"),
  });
  registry.rpcs.push_back(
      {"assign_dictation_paper", Access::write, assign_dictation_paper, Audience::teachers});
  registry.rpcs.push_back(
      {"cancel_dictation_assignment", Access::write, cancel_dictation_assignment, Audience::teachers});
}

}  // namespace lumaquill::services::dictation
