/*
 * Lets students mark their own papers once the answers are open. Submitting and skipping first
 * find the caller's assignment, then store one assessment per paper and student and move the
 * assignment on. A submitted assessment is final, whereas a skipped one can still be submitted.
 * Reading goes through the shared access record, by assignment or by token.
 */
#include <map>

#include "services/dictation/papers.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::dictation {
namespace {

constexpr Range kSentTokenCharacters = {0, 200};

/// The error type of each wrongly written item, by the item's id.
using Mistakes = std::map<std::string, std::string>;

/// Null unless `p_paper_id` is assigned to the caller.
Json assigned_paper(Call& call, const Fields& arguments) {
  return call.db.row(R"(
    SELECT paper.* FROM dictation_assignments AS assignment JOIN dictation_papers AS paper ON paper.id = paper_id
    WHERE paper_id = ?1 AND student_id = ?2 AND assignment.status <> 'cancelled')",
                     {arguments.uuid("p_paper_id"), call.caller.id});
}

// Tells a paper that is not the caller's, a 404, from one whose answers are still closed, a 409.
Json paper_to_assess(Call& call, const Fields& arguments) {
  auto paper = assigned_paper(call, arguments);
  if (paper.is_null()) throw not_found("试卷不在当前账号的布置范围，或已被取消");
  if (!answers_are_open(call, paper)) throw Refusal(409, "ANSWERS_NOT_OPEN", "答案暂未开放");
  return paper;
}

// A completed assignment never goes back: reading the paper again after submitting asks for
// `opened` and changes nothing.
void advance_assignment(Call& call, const Json& paper, const char* status) {
  call.db.execute(R"(
    UPDATE dictation_assignments SET status = ?3
    WHERE paper_id = ?1 AND student_id = ?2 AND status <> 'completed')",
                  {paper["id"], call.caller.id, status});
}

// Null when there is no assessment or it was only skipped.
Json submitted_result(Call& call, const Json& paper) {
  return call.db.row(R"(
    SELECT id AS assessment_id, submitted_at, correct_count + wrong_count AS item_count, correct_count,
           wrong_count, score_percent
    FROM dictation_assessments WHERE paper_id = ?1 AND student_id = ?2 AND status = 'submitted')",
                     {paper["id"], call.caller.id});
}

Refusal already_submitted() {
  return {409, "ASSESSMENT_SUBMITTED", "自评已提交，不能修改"};
}

/// The rows must mark every item of the paper exactly once.
Mistakes read_mistakes(const Fields& arguments, const Json& items) {
  const auto rows = arguments.objects("p_items", kItemsPerPaper);
  std::map<std::string, const Fields*> row_of;
  // The map points into `rows`, which must outlive it. Of two rows for one item the later wins
  // here; the count at the end catches the other.
  for (const auto& row : rows) row_of[row.uuid("paper_item_id")] = &row;

  Mistakes mistakes;
  for (const auto& item : items) {
    const auto row = row_of.find(item["id"].get<std::string>());
    if (row == row_of.end())
      throw bad_request(fmt::format("请完成第 {} 题自评", item["sort_order"].get<int>()));
    // Correct items leave no entry, and their `error_type` is not read.
    if (row->second->boolean("self_correct")) continue;
    mistakes[row->first] =
        row->second->one_of("error_type", {"spelling", "forgotten", "confused", "omitted", "other"});
  }
  // Every item has a row by now, so a differing count means a repeated or foreign one. For items
  // A, B and C, the rows A, B, C, C are refused here, while A, B, B already failed at C.
  if (rows.size() != items.size()) throw bad_request("自评题目与试卷不一致");
  return mistakes;
}

// Has the same form as what `read_mistakes` returns, so that the two can be compared directly.
// Without mistakes it is an empty map.
Mistakes stored_mistakes(Call& call, const Json& assessment_id) {
  return call.db
      .value(R"(SELECT json_group_object(paper_item_id, error_type) AS "mistakes:json"
                FROM dictation_mistakes WHERE assessment_id = ?1)",
             {assessment_id})
      .get<Mistakes>();
}

Json submit_dictation_self_assessment(Call& call, const Fields& arguments) {
  const auto paper = paper_to_assess(call, arguments);
  const auto items = call.db.rows(
      "SELECT * FROM dictation_paper_items WHERE paper_id = ?1 ORDER BY sort_order", {paper["id"]});
  const auto mistakes = read_mistakes(arguments, items);
  // Returning before the writes keeps a retry from adding its mistakes and weak words twice. It
  // also keeps the first time of submission.
  if (auto earlier = submitted_result(call, paper); !earlier.is_null()) {
    // The same marks again are a retry after a lost answer.
    if (stored_mistakes(call, earlier["assessment_id"]) == mistakes) return earlier;
    throw already_submitted();
  }

  // With 20 items and 3 mistakes, 17 are correct and the score is 85. If the paper was skipped
  // before, that row is updated and keeps its id, so the mistakes must use the returned id and not
  // the new one.
  const auto assessment_id = call.db.value(R"(
    INSERT INTO dictation_assessments VALUES (?1, ?2, ?3, 'submitted', ?4, ?5, round(100.0 * ?4 / (?4 + ?5), 2), ?6)
    ON CONFLICT (paper_id, student_id) DO UPDATE SET status = 'submitted', correct_count = ?4, wrong_count = ?5,
      score_percent = excluded.score_percent, submitted_at = ?6
    RETURNING id)",
                                           {random_uuid(), paper["id"], call.caller.id,
                                            items.size() - mistakes.size(), mistakes.size(), call.now_iso()});
  for (const auto& item : items) {
    const auto mistake = mistakes.find(item["id"].get<std::string>());
    if (mistake == mistakes.end()) continue;
    call.db.execute("INSERT INTO dictation_mistakes VALUES (?1, ?2, ?3)",
                    {assessment_id, item["id"], mistake->second});
    // Shares the transaction of the assessment, so a failure here undoes the marks as well.
    record_weak_word(call, item, paper["direction"]);
  }
  advance_assignment(call, paper, "completed");
  // Read back from the table, so that the first answer has the same form as a retry's.
  return submitted_result(call, paper);
}

// Skipping twice is harmless, as the second call updates the same row. The assignment becomes
// `opened`, not `completed`, which leaves room to submit later.
Json skip_dictation_self_assessment(Call& call, const Fields& arguments) {
  const auto paper = paper_to_assess(call, arguments);
  if (!submitted_result(call, paper).is_null()) throw already_submitted();
  advance_assignment(call, paper, "opened");
  return call.db.row(R"(
    INSERT INTO dictation_assessments (id, paper_id, student_id, status) VALUES (?1, ?2, ?3, 'skipped')
    ON CONFLICT (paper_id, student_id) DO UPDATE SET status = 'skipped' RETURNING id AS assessment_id, status)",
                     {random_uuid(), paper["id"], call.caller.id});
}

// A paper that is not assigned gives the status `invalid` here instead of an error. The assignment
// advances only if the answers are open.
Json read_assigned_dictation_for_assessment(Call& call, const Fields& arguments) {
  const auto paper = assigned_paper(call, arguments);
  auto record = access_record(call, paper);
  if (record["status"] == "open") advance_assignment(call, paper, "opened");
  return record;
}

// The token alone finds the paper: no assignment is looked up or advanced.
Json resolve_dictation_access_for_assessment(Call& call, const Fields& arguments) {
  return access_record(call, paper_of_token(call, arguments.text("p_token", kSentTokenCharacters)));
}

}  // namespace

void register_assessments(Registry& registry) {
  auto& rpcs = registry.rpcs;
  // Needs write access despite its name, because reading an open paper advances the assignment.
  rpcs.push_back(
      {"read_assigned_dictation_for_assessment", Access::write, read_assigned_dictation_for_assessment});
  rpcs.push_back(
      {"resolve_dictation_access_for_assessment", Access::read, resolve_dictation_access_for_assessment});
  // Write access makes submissions take turns, so no other can slip in between the check for an
  // earlier result and the insert.
  rpcs.push_back({"submit_dictation_self_assessment", Access::write, submit_dictation_self_assessment});
  rpcs.push_back({"skip_dictation_self_assessment", Access::write, skip_dictation_self_assessment});
}

}  // namespace lumaquill::services::dictation
