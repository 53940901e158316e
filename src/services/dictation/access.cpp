/*
 * Settles what the reader of a dictation paper may see. A paper is found by its token or handed in
 * by the caller, then tested for whether its answers are open, and turned into a record whose
 * status is `invalid`, `not_open` or `open`.
 */
#include "services/dictation/papers.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::services::dictation {

Json paper_of_token(Call& call, std::string_view token) {
  // Only a hash of the token is compared. Trimming and lowering come first, so stray spaces or
  // capitals do no harm. A token without an expiry stays valid.
  return call.db.row(R"(
    SELECT paper.* FROM dictation_access_tokens JOIN dictation_papers AS paper ON paper.id = paper_id
    WHERE token_hash = ?1 AND (expires_at IS NULL OR expires_at > ?2))",
                     {sha256_hex(to_ascii_lower(trim(token))), call.now_iso()});
}

// Opened by hand or by schedule, whichever comes first. Times are compared as texts, so both must
// have the same ISO form.
bool answers_are_open(const Call& call, const Json& paper) {
  const auto& scheduled = paper["scheduled_open_at"];
  return !paper["opened_at"].is_null() ||
         (!scheduled.is_null() && scheduled.get<std::string>() <= call.now_iso());
}

Json access_record(Call& call, const Json& paper) {
  if (paper.is_null()) return {{"status", "invalid"}};
  Json record = {{"status", "not_open"},
                 {"title", paper["title"]},
                 {"created_at", paper["created_at"]},
                 {"scheduled_open_at", paper["scheduled_open_at"]}};
  // The answers are added below this line, so a closed record carries none.
  if (!answers_are_open(call, paper)) return record;

  const auto assessment = call.db.row(R"(
    SELECT id, status, correct_count, wrong_count, score_percent, submitted_at
    FROM dictation_assessments WHERE paper_id = ?1 AND student_id = ?2)",
                                      {paper["id"], call.caller.id});
  const bool submitted = member(assessment, "status") == "submitted";
  // `self_correct` stays null until the assessment is submitted; then an item without a mistake
  // counts as correct.
  record["items"] = call.db.rows(R"(
    SELECT id AS paper_item_id, sort_order, prompt_text, answer_text, meaning_snapshot, word_id, user_entry_id,
           iif(?3, error_type IS NULL, NULL) AS "self_correct:bool", error_type
    FROM dictation_paper_items AS item
    LEFT JOIN dictation_mistakes AS mistake ON mistake.paper_item_id = item.id AND assessment_id = ?2
    WHERE paper_id = ?1 ORDER BY sort_order)",
                                 {paper["id"], member(assessment, "id"), submitted});
  record["status"] = "open";
  record["paper_id"] = paper["id"];
  record["direction"] = paper["direction"];
  record["assessment"] = assessment;
  return record;
}

}  // namespace lumaquill::services::dictation
