/*
 * Takes in users' reports about words, lists them for their senders and for administrators, and
 * records how they were handled. The submitted content is kept as one JSON value, while status,
 * note and times are columns of their own; to_report joins the two for an answer. Single-report
 * requests answer through report_answer, which reads the row back and refuses when there is none.
 * A report is identified by its sender together with its id.
 */
#include "services/library/endpoints.hpp"
#include "support/text.hpp"

namespace lumaquill::services::library {
namespace {

constexpr Range kDescriptionLength = {0, 500};
constexpr Range kLabelLength = {0, 300};
constexpr Range kAdminNoteLength = {0, 2000};
constexpr Range kImportedIds = {1, 100};
// 256 << 10 is 262,144 bytes. The limit covers the entire request, including the word snapshot.
constexpr std::size_t kLargestReport = 256 << 10;

constexpr auto kSelectReports = R"(
  SELECT position, id, user_id, report, status, admin_note, handled_at, created_at, updated_at
  FROM library_feedback )";

Json to_report(Json row) {
  auto report = std::move(row["report"]);
  row.erase("report");
  row.erase("position");
  // The columns are laid over the report, so a column wins over a report field of the same name.
  report.update(row);
  return report;
}

Json report_answer(Call& call, const std::string& user_id, const std::string& id) {
  auto row = call.db.row(std::string(kSelectReports) + "WHERE user_id = ?1 AND id = ?2", {user_id, id});
  if (row.is_null()) throw not_found("未找到这条反馈");
  return {{"item", to_report(std::move(row))}};
}

/// Only known fields are kept: the administrator's page shows what a stranger has sent.
Json read_report(const Fields& body) {
  const auto target = read_target(body);
  Json report = {
      {"content_type", target.content_type},
      {"target_key", target.key},
      {"word_id", nullptr},
      {"feedback_type", body.one_of("feedback_type", {"meaning", "similar_options", "part_of_speech",
                                                      "phonetic", "pronunciation", "example", "collocation",
                                                      "inflection_derivation", "other"})},
      {"description", body.has("description") ? trim(body.text("description", kDescriptionLength)) : ""},
      {"word_snapshot", body.object("word_snapshot").json()}};
  // Follows the defaults, so a word_id in the body replaces the null above.
  report.update(read_details(body));
  for (const auto* name :
       {"word_text", "source_id", "source_name", "app_version", "build", "platform", "locale"}) {
    const auto& value = member(body.json(), name);
    // Null and numbers are kept as they are, so a build of 42 stays a number. Other values are
    // read as text of at most kLabelLength characters.
    report[name] = value.is_null() || value.is_number() ? value : Json(body.text(name, kLabelLength));
  }
  return report;
}

/// A report's id is the operation id that submitted it.
Json submit_report(Call& call, const Fields&, const Fields& body) {
  const auto id = body.uuid("operation_id");
  // A retry finds the id taken and changes nothing, so the answer shows the report as first
  // stored, with any handling since then. The body is still read and checked each time.
  call.db.execute(R"(
    INSERT INTO library_feedback (user_id, id, report, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?4)
    ON CONFLICT DO NOTHING)",
                  {call.caller.id, id, read_report(body), call.now_iso()});
  return report_answer(call, call.caller.id, id);
}

Json list_own_reports(Call& call, const Fields&, const Fields&) {
  const Page page(call.request);
  return page.answer(call.db.rows(std::string(kSelectReports) +
                                      "WHERE user_id = ?1 AND position < ?2 ORDER BY position DESC LIMIT ?3",
                                  {call.caller.id, page.before(), page.rows_to_read()}),
                     to_report);
}

Json list_all_reports(Call& call, const Fields&, const Fields&) {
  const Page page(call.request);
  // There is no filter by user and no check of the caller here; the route's audience, set in
  // register_feedback, limits who gets this list.
  return page.answer(
      call.db.rows(std::string(kSelectReports) + "WHERE position < ?1 ORDER BY position DESC LIMIT ?2",
                   {page.before(), page.rows_to_read()}),
      to_report);
}

Json handle_report(Call& call, const Fields& path, const Fields& body) {
  const auto owner = path.uuid("owner");
  const auto id = path.uuid("id");
  // A repeated operation changes nothing, so a retry can't undo a later decision on the same
  // report.
  if (is_new_operation(call, body)) {
    const auto status = body.one_of("status", {"pending", "in_progress", "resolved", "rejected"});
    // Status and note are written together, and a body without admin_note clears the stored note.
    // handled_at is set for resolved and rejected; going back to pending or in_progress empties
    // it.
    call.db.execute(
        R"(
      UPDATE library_feedback
      SET status = ?3, admin_note = ?4, updated_at = ?5, handled_at = iif(?3 IN ('resolved', 'rejected'), ?5, NULL)
      WHERE user_id = ?1 AND id = ?2)",
        {owner, id, status, body.has("admin_note") ? body.text("admin_note", kAdminNoteLength) : "",
         call.now_iso()});
  }
  return report_answer(call, owner, id);
}

/// These services never kept reports anywhere else, so there is nothing to move: the answer names those of
/// the reports that are here.
Json import_legacy_reports(Call& call, const Fields&, const Fields& body) {
  const bool anyones = body.has("admin") && body.boolean("admin");
  // Asking for anyone's reports is refused here rather than by the route's audience, because other
  // callers may use the same route for their own.
  if (anyones && !call.caller.is_admin()) throw forbidden("仅管理员可以迁移他人的反馈");
  // When `anyones` is false, the user test applies and ids of other people's reports are simply
  // absent from the answer.
  auto items = call.db.rows(
      std::string(kSelectReports) + "WHERE (?3 OR user_id = ?1) AND id IN (SELECT value FROM json_each(?2))",
      {call.caller.id, body.uuids("ids", kImportedIds), anyones});
  for (auto& item : items) item = to_report(std::move(item));
  return {{"items", items}};
}

}  // namespace

void register_feedback(Registry& registry) {
  add_endpoint(registry, "POST", "/v1/feedback", submit_report).max_body_bytes = kLargestReport;
  add_endpoint(registry, "GET", "/v1/feedback", list_own_reports);
  add_endpoint(registry, "GET", "/v1/admin/feedback", list_all_reports).audience = Audience::admins;
  add_endpoint(registry, "PATCH", "/v1/admin/feedback/{owner}/{id}", handle_report).audience =
      Audience::admins;
  // add_endpoint makes a POST a write, but this one only looks reports up, so its access is set
  // back to read.
  add_endpoint(registry, "POST", "/v1/legacy-feedback", import_legacy_reports).access = Access::read;
}

}  // namespace lumaquill::services::library
