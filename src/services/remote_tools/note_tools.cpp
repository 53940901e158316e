/*
 * Offers listing, reading and saving of notes as tools, translating between the arguments of a
 * tool and the handlers behind the page. Reading and saving take a plain word and first resolve it
 * to the content type and key that its note is filed under; listing passes straight to its
 * handler. The handlers are looked up while the tools are being registered, so their RPC and
 * routes must be in the registry by then.
 */
#include "services/remote_tools/tool.hpp"
#include "services/wordbooks/books.hpp"

namespace lumaquill::services::remote_tools {
namespace {

// Bounds both the search text and the cursor; an empty text is within the range.
constexpr Range kQueryCharacters = {0, 200};

struct NoteHandlers {
  Handler match;
  Handler list;
  Handler read;
  Handler save;
};

// Looks only in the current revision of each of the caller's books. If two books hold the text,
// the one with the higher rowid wins. The result is null when none does, which target_of turns
// into its 404.
Json own_unmatched_entry(Call& call, const Json& normalized_text) {
  return call.db.row(R"(
    SELECT 'unmatched' AS content_type, user_entry_id AS target_key, user_entry_id, item.display_text,
           item.meaning_zh, book.id AS user_wordbook_id, revision_id, revision_item_id
    FROM user_wordbooks AS book
    JOIN user_wordbook_items AS item ON revision_id = current_revision_id
    JOIN user_vocabulary_entries AS entry ON entry.id = user_entry_id
    WHERE owner_id = ?1 AND entry.normalized_text = ?2 AND entry.match_status = 'unmatched'
    ORDER BY book.rowid DESC LIMIT 1)",
                     {call.caller.id, normalized_text});
}

/// What the page files the note of this text under: the official item that a word book would match it to,
/// or else the entry in the caller's newest book that has it.
Json target_of(Call& call, const NoteHandlers& handlers, const Fields& arguments) {
  const Json item = {{"input_text", wordbooks::visible_text(arguments, "word", wordbooks::kTextCharacters)}};
  // One item is sent, so the first item of the answer belongs to it.
  const auto match = handlers.match(call, {{"p_items", Json::array({item})}})["items"][0];
  // An id that is null equals nothing in SQL, so its branch yields no row. With a matched word and
  // a null phrase id, only the first SELECT answers. The column names come from that first SELECT,
  // which is why the second must keep the same order and fill its gaps with NULL.
  auto target = call.db.row(R"(
    SELECT 'word' AS content_type, normalized_lemma AS target_key, id AS word_id, NULL AS phrase_id,
           lemma AS display_text, meaning_zh, ipa_us, ipa_uk FROM words WHERE id = ?1
    UNION ALL
    SELECT 'phrase', phrase_key, NULL, id, display, meaning_zh, NULL, NULL FROM phrases WHERE id = ?2)",
                            {match["matched_word_id"], match["matched_phrase_id"]});
  // The matcher's normalized text is used here instead of the raw input, because the entries are
  // compared by their normalized form.
  if (target.is_null()) target = own_unmatched_entry(call, match["normalized_text"]);
  if (target.is_null())
    throw Refusal(404, "WORD_NOT_FOUND", "词典和自建词书中都没有这个词，请先把它加入词书");
  return target;
}

// Null passes through, so a word without a note gives a null `note` and not an object of empty
// fields.
Json describe_note(const Json& note) {
  if (note.is_null()) return note;
  return {{"word", note["display_text"]},
          {"text", note["text"]},
          {"version", note["version"]},
          {"updatedAt", note["updated_at"]}};
}

// Absent arguments are left out of the query and not sent as null. The cursor of the page is
// returned as it came, for the client to send back with the next call.
Json list_notes(Call& call, const NoteHandlers& handlers, const Fields& arguments) {
  auto query = Json::object();
  if (arguments.has("query")) query["q"] = arguments.text("query", kQueryCharacters);
  if (arguments.has("cursor")) query["cursor"] = arguments.text("cursor", kQueryCharacters);
  const auto page = handlers.list(call, query);
  auto notes = Json::array();
  for (const auto& note : page["items"]) notes.push_back(describe_note(note));
  return {{"notes", notes}, {"cursor", page["cursor"]}};
}

Json get_note(Call& call, const NoteHandlers& handlers, const Fields& arguments) {
  const auto target = target_of(call, handlers, arguments);
  const Json query = {{"content_type", target["content_type"]}, {"target_key", target["target_key"]}};
  return {{"note", describe_note(handlers.read(call, query)["item"])}};
}

// The resolved target doubles as the body of the save, so every column selected in target_of or
// own_unmatched_entry is sent along. Renaming one there changes this request too.
Json save_note(Call& call, const NoteHandlers& handlers, const Fields& arguments) {
  auto body = target_of(call, handlers, arguments);
  // Passed on unchecked, so the rule for the text stays with the save handler.
  body["text"] = member(arguments.json(), "text");
  body["operation_id"] = arguments.uuid("operationId");
  // Without an expected version the field is absent, which is how a first note is saved. With one,
  // the handler learns which version the client has read.
  if (arguments.has("expectedVersion")) body["base_version"] = arguments.uuid("expectedVersion");
  return {{"note", describe_note(handlers.save(call, body)["item"])}};
}

}  // namespace

void add_note_tools(std::vector<Tool>& tools, const Registry& registry) {
  const NoteHandlers handlers = {.match = rpc_handler(registry, "preview_user_vocabulary_matches"),
                                 .list = route_handler(registry, "GET", "/v1/notes"),
                                 .read = route_handler(registry, "GET", "/v1/notes/item"),
                                 .save = route_handler(registry, "PUT", "/v1/notes/item")};
  const auto with_handlers = [&](auto run) {
    // The handlers and the function are copied into the closure, because the local `handlers` is
    // gone by the time a tool runs.
    return [handlers, run](Call& call, const Fields& arguments) { return run(call, handlers, arguments); };
  };
  const Parameter word = {"word", "string", "单词或短语；变形会归到原形"};
  const Parameter query = optional({"query", "string", "在单词、释义和笔记中查找的文字"});
  const Parameter cursor = optional({"cursor", "string", "上一页返回的 cursor"});
  const Parameter text = {"text", "string", "笔记全文，最多 1000 字符"};
  const Parameter version = optional({"expectedVersion", "string", "已有笔记时必填：刚读到的 version"});

  tools.push_back({.name = "lumaquill_list_notes",
                   .description = "列出或查找单词笔记，最近修改的在前。",
                   .scopes = {kReadNotes},
                   .parameters = {query, cursor},
                   .access = Access::read,
                   .run = with_handlers(list_notes)});
  tools.push_back({.name = "lumaquill_get_note",
                   .description = "读取一个单词的笔记；没有笔记时 note 为 null。",
                   .scopes = {kReadNotes},
                   .parameters = {word},
                   .access = Access::read,
                   .run = with_handlers(get_note)});
  // Write access puts the lookup of the target and the save in one write transaction, so no other
  // write can come between them.
  tools.push_back({.name = "lumaquill_save_note",
                   .description = "保存一个单词的笔记，替换原有全文。版本冲突时先读取，合并后再保存。",
                   .scopes = {kWriteNotes},
                   .parameters = {word, text, version, operation_id_parameter()},
                   .access = Access::write,
                   .run = with_handlers(save_note)});
}

}  // namespace lumaquill::services::remote_tools
