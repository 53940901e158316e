/*
 * Builds the reports on how students did. `teacher_papers` loads the caller's papers and adds to
 * each its standing, its assignments and two summaries of mistakes, which are drawn from the
 * assessments found while listing the assignments. `self_assessment_errors` runs the same count of
 * error types over one student's assessments, whichever papers they belong to.
 */
#include "services/dictation/dictation.hpp"
#include "services/dictation/papers.hpp"

namespace lumaquill::services {
namespace {

/// A former student's assignment is still listed, so that it can be cancelled, but tells nothing about them.
Json assignments_of(Call& call, const Json& paper) {
  auto assignments = call.db.rows(
      "SELECT id, student_id, status, due_at FROM dictation_assignments WHERE paper_id = ?1 ORDER BY "
      "created_at, id",
      {paper["id"]});
  for (auto& assignment : assignments) {
    if (!is_owner_or_supervisor(call, assignment["student_id"].get<std::string>())) {
      // Hides whether a former student completed the paper: `completed` is shown as `assigned`.
      // Skipping the rest leaves out the name and the scores as well.
      if (assignment["status"] != "cancelled") assignment["status"] = "assigned";
      continue;
    }
    // The LEFT JOIN still gives the name when the student has no assessment yet; the assessment's
    // columns are then null.
    assignment.update(call.db.row(R"(
      SELECT display_name AS student_name, assessment.id AS assessment_id, assessment.status AS assessment_status,
             score_percent, wrong_count
      FROM profiles
      LEFT JOIN dictation_assessments AS assessment ON student_id = profiles.id AND paper_id = ?2
      WHERE profiles.id = ?1)",
                                  {assignment["student_id"], paper["id"]}));
  }
  return assignments;
}

// Takes the ids as one JSON array, so a single statement serves any number of them. Equal counts
// are ordered by error type, which keeps the result stable.
Json error_distribution(Call& call, const Json& assessment_ids) {
  return call.db.rows(R"(
    SELECT error_type, count(*) AS count FROM dictation_mistakes
    WHERE assessment_id IN (SELECT value FROM json_each(?1)) GROUP BY 1 ORDER BY 2 DESC, 1)",
                      {assessment_ids});
}

Json most_missed_items(Call& call, const Json& assessment_ids) {
  // At most ten items, the most missed first. Two items missed equally often keep their order on
  // the paper.
  return call.db.rows(R"(
    SELECT sort_order, prompt_text, count(*) AS wrong_count
    FROM dictation_mistakes JOIN dictation_paper_items AS item ON item.id = paper_item_id
    WHERE assessment_id IN (SELECT value FROM json_each(?1))
    GROUP BY item.id ORDER BY wrong_count DESC, sort_order LIMIT 10)",
                      {assessment_ids});
}

}  // namespace

Json teacher_papers(Call& call) {
  auto papers = call.db.rows(R"(
    SELECT *, (SELECT count(*) FROM dictation_access_tokens
               WHERE paper_id = paper.id AND (expires_at IS NULL OR expires_at > ?2)) AS active_token_count
    FROM dictation_papers AS paper WHERE owner_id = ?1 ORDER BY created_at DESC, id)",
                             {call.caller.id, call.now_iso()});
  for (auto& paper : papers) {
    // Changes the reply, not the table: a paper stored as `active` shows as `archived` while its
    // book is.
    paper["status"] = dictation::standing_of(call, paper);
    paper["answers_open"] = dictation::answers_are_open(call, paper);
    paper["assignments"] = assignments_of(call, paper);
    auto assessment_ids = Json::array();
    // Former students' assignments carry no `assessment_id`, so their mistakes do not enter the
    // summaries.
    for (const auto& assignment : paper["assignments"])
      assessment_ids.push_back(member(assignment, "assessment_id"));
    paper["error_distribution"] = error_distribution(call, assessment_ids);
    paper["wrong_items"] = most_missed_items(call, assessment_ids);
  }
  return papers;
}

Json self_assessment_errors(Call& call, const std::string& student_id) {
  return error_distribution(
      call, call.db.value("SELECT json_group_array(id) FROM dictation_assessments WHERE student_id = ?1",
                          {student_id}));
}

}  // namespace lumaquill::services
