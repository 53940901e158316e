/*
 * Builds two nested views of assigned wordbooks: a teacher's dashboard with students, wordbooks
 * and papers, and a student's progress item by item. Both read the assignments first and then
 * query progress once for each, from `assigned_item_progress`. The dashboard is bound to the
 * caller's id, while the student view takes an id that `readable_student` has accepted.
 */
#include "services/dictation/dictation.hpp"
#include "services/teaching/handlers.hpp"

namespace lumaquill::services::teaching {
namespace {

Json linked_students(Call& call) {
  return call.db.rows(R"(
    SELECT id, display_name, email FROM active_teaching_links JOIN profiles ON id = student_id
     WHERE teacher_id = ?1 ORDER BY display_name, id)",
                      {call.caller.id});
}

/// A former student's assignment is still listed, so that it can be cancelled, but tells nothing about them.
Json assignments_of(Call& call, const Json& wordbook_id) {
  // Version and item count come from the revision that was assigned, which need not be the
  // wordbook's current one.
  auto assignments = call.db.rows(R"(
    SELECT assignment.*, version_no, item_count AS total_count
      FROM user_wordbook_assignments AS assignment
      JOIN user_wordbook_revisions AS revision ON revision.id = revision_id
     WHERE assignment.wordbook_id = ?1 ORDER BY assignment.created_at DESC, assignment.id)",
                                  {wordbook_id});
  for (auto& assignment : assignments) {
    // Skipped assignments lack the keys for name and counts altogether, so readers must not expect
    // them in every entry.
    if (!is_owner_or_supervisor(call, assignment["student_id"])) continue;
    // Aggregates without GROUP BY give one row even when there are no items, so the counts become
    // 0. An item marked as mastered by hand counts as both learned and mastered, even if never
    // studied.
    assignment.update(call.db.row(R"(
      SELECT (SELECT display_name FROM profiles WHERE id = ?2) AS student_name,
             count(*) FILTER (WHERE first_studied_at IS NOT NULL OR is_mastered_override) AS learned_count,
             count(*) FILTER (WHERE mastery_stage = 'mastered' OR is_mastered_override) AS mastered_count
        FROM assigned_item_progress WHERE assignment_id = ?1)",
                                  {assignment["id"], assignment["student_id"]}));
  }
  return assignments;
}

}  // namespace

Json get_teacher_content_dashboard(Call& call, const Fields&) {
  auto wordbooks = call.db.rows(R"(
    SELECT id, title, current_revision_id, archived_at FROM user_wordbooks
     WHERE owner_id = ?1 AND audience = 'teacher' ORDER BY updated_at DESC, id)",
                                {call.caller.id});
  // Archived wordbooks are listed too, with `archived_at` to tell them apart.
  for (auto& book : wordbooks) book["assignments"] = assignments_of(call, book["id"]);
  const auto students = linked_students(call);
  const auto papers = teacher_papers(call);
  return {{"students", students}, {"wordbooks", wordbooks}, {"papers", papers}};
}

/// A row for each item of each assignment that stands.
Json get_student_assigned_wordbook_progress(Call& call, const Fields& arguments) {
  const auto student_id = readable_student(call, arguments);
  const auto assignments =
      call.db.rows("SELECT * FROM user_wordbook_assignments WHERE student_id = ?1 AND status <> 'cancelled'",
                   {student_id});
  auto rows = Json::array();
  for (const auto& assignment : assignments) {
    // The wordbook is found through the assigned revision and read once for each assignment, then
    // repeated in every item's row.
    const auto wordbook = call.db.row(R"(
      SELECT book.id, title, revision.id AS revision_id, version_no
        FROM user_wordbook_revisions AS revision JOIN user_wordbooks AS book ON book.id = wordbook_id
       WHERE revision.id = ?1)",
                                      {assignment["revision_id"]});
    for (auto& item :
         call.db.rows("SELECT * FROM assigned_item_progress WHERE assignment_id = ?1", {assignment["id"]})) {
      // An item whose `user_id` is null has no progress to show and gets null there. Comparing the
      // override with 1 turns a stored number into a boolean, and null into false.
      rows.push_back({{"student_id", student_id},
                      {"assignment_id", assignment["id"]},
                      {"revision_item_id", item["revision_item_id"]},
                      {"assignment", assignment},
                      {"wordbook", wordbook},
                      {"is_mastered_override", item["is_mastered_override"] == 1},
                      {"progress", item["user_id"].is_null() ? Json() : item}});
    }
  }
  return rows;
}

}  // namespace lumaquill::services::teaching
