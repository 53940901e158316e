/*
 * Stores one note per user and target, finds notes by text, and keeps devices from overwriting
 * each other's edits. A save reads the stored note, records its operation, compares versions and
 * only then writes, and the new version is the operation id itself. Conflicts carry the stored
 * note back to the client. Saved text and queries both pass through searchable, so that they can
 * be compared.
 */
#include "services/library/endpoints.hpp"
#include "support/text.hpp"

namespace lumaquill::services::library {
namespace {

constexpr Range kNoteLength = {0, 1000};
constexpr std::size_t kLongestQuery = 200;

constexpr auto kSelectNotes = R"(
  SELECT position, content_type, target_key, details, text, version, updated_at
  FROM library_notes WHERE user_id = ?1 )";

// NFKC folds variants such as full-width letters into plain ones before lowercasing, so "ＡＢＣ" is
// found by "abc".
std::string searchable(std::string_view text) {
  return to_lower(normalize_nfkc(text));
}

Json find_note(Call& call, const Target& target) {
  return flatten(call.db.row(std::string(kSelectNotes) + "AND content_type = ?2 AND target_key = ?3",
                             {call.caller.id, target.content_type, target.key}));
}

Json list_notes(Call& call, const Fields&, const Fields&) {
  const Page page(call.request);
  const auto wanted = searchable(first_characters(trim(call.request.parameter("q")), kLongestQuery));
  auto rows =
      call.db.rows(std::string(kSelectNotes) +
                       "AND position < ?2 AND instr(search_text, ?4) > 0 ORDER BY position DESC LIMIT ?3",
                   {call.caller.id, page.before(), page.rows_to_read(), wanted});
  auto answer = page.answer(std::move(rows), flatten);
  answer["indexing"] = false;
  return answer;
}

Json read_note(Call& call, const Fields&, const Fields&) {
  // The query parameters are wrapped as Fields so that read_target checks them just as it checks a
  // body.
  const Json query = {{"content_type", call.request.parameter("content_type")},
                      {"target_key", call.request.parameter("target_key")}};
  return {{"item", find_note(call, read_target(Fields(query)))}};
}

Refusal conflict(const std::string& code, const std::string& message, const Json& stored) {
  Refusal refusal(409, code, message);
  // describe_refusal merges these fields into the error body, so the client sees `remote` beside
  // the code.
  refusal.fields["remote"] = stored;
  return refusal;
}

void store_note(Call& call, const Target& target, const Fields& body) {
  const auto text = body.text("text", kNoteLength);
  const auto details = read_details(body);
  Json search_text;
  // A blank note keeps its row and version but gets null search text. It drops out of list_notes,
  // while find_note still returns it for later version checks.
  if (!trim(text).empty()) {
    search_text = searchable(fmt::format("{}\n{}\n{}", details.value("display_text", target.key),
                                         details.value("meaning_zh", ""), text));
  }
  // Writes the note's details anew: those that the body leaves out are lost, not merged as they
  // are for favourites.
  call.db.execute(R"(
    INSERT OR REPLACE INTO library_notes (user_id, content_type, target_key, details, text, search_text, version, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))",
                  {call.caller.id, target.content_type, target.key, details, text, search_text,
                   body.uuid("operation_id"), call.now_iso()});
}

/// A note's version is the operation id of the save that produced it.
Json save_note(Call& call, const Fields&, const Fields& body) {
  const auto target = read_target(body);
  const auto stored = find_note(call, target);
  const auto& version = member(stored, "version");

  if (!is_new_operation(call, body)) {
    // Suppose save A is followed by save B. A retry of B matches the stored version and succeeds,
    // while a retry of A finds version B and is refused as superseded.
    if (version == body.uuid("operation_id")) return {{"item", stored}};
    throw conflict("NOTE_OPERATION_SUPERSEDED", "笔记已在其他设备更新，请重新保存", stored);
  }
  // A first note needs no base_version. Once one is stored, the body must name exactly the stored
  // version, and leaving it out counts as a conflict.
  if (!stored.is_null() && !(body.has("base_version") && version == body.uuid("base_version"))) {
    throw conflict("NOTE_VERSION_CONFLICT", "笔记已在其他设备更新", stored);
  }
  store_note(call, target, body);
  return {{"item", find_note(call, target)}};
}

}  // namespace

void register_notes(Registry& registry) {
  add_endpoint(registry, "GET", "/v1/notes", list_notes);
  add_endpoint(registry, "GET", "/v1/notes/item", read_note);
  add_endpoint(registry, "PUT", "/v1/notes/item", save_note);
}

}  // namespace lumaquill::services::library
