/*
 * Lists, reads, creates and extends the caller's own word books for outside clients. Listing
 * queries the database directly, while the others go through the RPC handlers that the page uses.
 * Both writing tools build their items with with_new_words and pass the operation id on as the
 * request id. Adding words publishes a whole new revision: the items of the revision that the
 * client has read, followed by the new ones.
 */
#include <set>

#include "services/remote_tools/tool.hpp"
#include "services/wordbooks/books.hpp"

namespace lumaquill::services::remote_tools {
namespace {

struct WordbookHandlers {
  Handler match;
  Handler read;
  Handler create;
  Handler revise;
};

// The handlers go unused, but the parameter is needed to fit with_handlers. Archived books are
// included and flagged. The id breaks ties between equal update times, so the order is stable.
Json list_wordbooks(Call& call, const WordbookHandlers&, const Fields&) {
  return {{"wordbooks", call.db.rows(R"(
    SELECT book.id AS wordbookId, revision.id AS revisionId, title, description, item_count AS itemCount,
           archived_at IS NOT NULL AS "archived:bool", book.updated_at AS updatedAt
    FROM user_wordbooks AS book JOIN user_wordbook_revisions AS revision ON revision.id = current_revision_id
    WHERE owner_id = ?1 ORDER BY book.updated_at DESC, book.id)",
                                     {call.caller.id})}};
}

// own_book comes first, so the page is read with the id of a book that was looked up for this
// caller. The limit and offset are passed on as given, which leaves their checks to the read
// handler.
Json get_wordbook(Call& call, const WordbookHandlers& handlers, const Fields& arguments) {
  const auto book = wordbooks::own_book(call, arguments.uuid("wordbookId"));
  const auto page = handlers.read(call, {{"p_wordbook_id", book["id"]},
                                         {"p_limit", member(arguments.json(), "limit")},
                                         {"p_offset", member(arguments.json(), "offset")}});
  auto items = Json::array();
  for (const auto& item : page["items"]) {
    items.push_back({{"word", item["display_text"]}, {"meaning", item["meaning_zh"]}});
  }
  // The item count is the handler's total and not the length of `items`. With 1200 words and a
  // limit of 500, the client sees 1200 and knows that it must ask again with a higher offset.
  return {{"wordbookId", book["id"]},
          {"revisionId", book["current_revision_id"]},
          {"title", book["title"]},
          {"itemCount", page["pagination"]["total_count"]},
          {"items", items}};
}

/// `items`, then those of the request's words that they lack, each matched as the page's composer would.
Json with_new_words(Call& call, const WordbookHandlers& handlers, Json items, const Fields& arguments) {
  // Holds normalized texts, so spellings that normalize alike count as one word. It starts with
  // the existing items, which therefore win over the words sent: a word already in the book keeps
  // its old meaning.
  std::set<std::string> present;
  for (const auto& item : items) {
    present.insert(wordbooks::normalize_vocabulary_text(item["display_text"].get<std::string>()));
  }
  // This limit counts the words in the request, without those already in `items`.
  for (const auto& given : arguments.objects("items", wordbooks::kItemsPerBook)) {
    const auto word = wordbooks::visible_text(given, "word", wordbooks::kTextCharacters);
    const auto meaning = wordbooks::visible_text(given, "meaning", wordbooks::kMeaningCharacters);
    // A failed insertion means that the word is already present. If "pear" is sent twice with
    // different meanings, the first is kept and the second is dropped with its meaning. Its text
    // has still been checked above, so an invalid duplicate is refused and not skipped.
    if (!present.insert(wordbooks::normalize_vocabulary_text(word)).second) continue;
    const Json query = {{"input_text", word}};
    const auto matches = handlers.match(call, {{"p_items", Json::array({query})}});
    // The match is per item, but the association version below belongs to the answer as a whole.
    const auto& match = matches["items"][0];
    items.push_back({{"input_text", word},
                     {"display_text", word},
                     {"meaning_zh", meaning},
                     {"word_id", match["matched_word_id"]},
                     {"phrase_id", match["matched_phrase_id"]},
                     {"match_status", match["match_status"]},
                     {"association_version", matches["association_version"]}});
  }
  return items;
}

// Used after both creating and adding, so the client always gets the new revision id that its next
// addition has to name.
Json describe_saved(const Json& saved) {
  return {{"wordbookId", saved["wordbook_id"]},
          {"revisionId", saved["revision_id"]},
          {"itemCount", saved["item_count"]}};
}

Json create_wordbook(Call& call, const WordbookHandlers& handlers, const Fields& arguments) {
  // The title and description go through as given, so the create handler applies its own rules to
  // them.
  Json request = {{"p_title", member(arguments.json(), "title")},
                  {"p_description", member(arguments.json(), "description")},
                  {"p_source_type", "pasted_pairs"}};
  request["p_request_id"] = arguments.uuid("operationId");
  // Starting from an empty list, only duplicates within the request itself are dropped.
  request["p_items"] = with_new_words(call, handlers, Json::array(), arguments);
  return describe_saved(handlers.create(call, {{"p_request", request}}));
}

// The revision named by the client is used throughout: for the check on study material, for the
// items kept and as the expected revision. Reading the current revision here instead could pair
// one revision's items with another's id.
Json add_wordbook_words(Call& call, const WordbookHandlers& handlers, const Fields& arguments) {
  const auto book = wordbooks::own_book(call, arguments.uuid("wordbookId"));
  const auto revision_id = arguments.uuid("expectedRevisionId");
  // Study material belongs to one revision, and a new one made here would be without it.
  if (call.db.exists("SELECT 1 FROM library_documents WHERE user_id = ?1 AND revision_id = ?2",
                     {call.caller.id, revision_id})) {
    throw Refusal(409, "WORDBOOK_NOT_EDITABLE", "这本词书带有学习资料，请在澜羽中修改，或另建一本词书");
  }
  // The study ids are renamed to the names that with_new_words gives new items, so old and new
  // ones reach the handler in one shape. An 'unmatched' status is sent as null. Sorting by
  // source_order keeps the old words in place, with the new ones after them. Both ids are tested,
  // so a revision of another book yields no items.
  auto kept = call.db.rows(R"(
    SELECT input_text, display_text, meaning_zh, lexical_type, source_metadata,
           studied_word_id AS word_id, studied_phrase_id AS phrase_id, nullif(match_status, 'unmatched') AS match_status
    FROM user_wordbook_items WHERE wordbook_id = ?1 AND revision_id = ?2 ORDER BY source_order)",
                           {book["id"], revision_id});
  // The title, description and source type are copied from the book, so that the new revision
  // changes nothing but its items.
  Json request = {{"p_wordbook_id", book["id"]},
                  {"p_title", book["title"]},
                  {"p_description", book["description"]},
                  {"p_source_type", book["source_type"]}};
  request["p_request_id"] = arguments.uuid("operationId");
  request["p_items"] = with_new_words(call, handlers, std::move(kept), arguments);
  return describe_saved(
      handlers.revise(call, {{"p_request", request}, {"p_expected_revision_id", revision_id}}));
}

}  // namespace

void add_wordbook_tools(std::vector<Tool>& tools, const Registry& registry) {
  const WordbookHandlers handlers = {.match = rpc_handler(registry, "preview_user_vocabulary_matches"),
                                     .read = rpc_handler(registry, "read_user_wordbook_page"),
                                     .create = rpc_handler(registry, "create_member_personal_wordbook"),
                                     .revise = rpc_handler(registry, "publish_personal_wordbook_revision")};
  const auto with_handlers = [&](auto run) {
    // Captures by value, since these closures outlive this function. The outer lambda may capture
    // by reference because it is used only here.
    return [handlers, run](Call& call, const Fields& arguments) { return run(call, handlers, arguments); };
  };
  const Parameter book = {"wordbookId", "string", "词书标识，来自 lumaquill_list_wordbooks"};
  const Parameter limit = optional({"limit", "integer", "每页词条数，1 到 500，默认 500"});
  const Parameter offset = optional({"offset", "integer", "跳过的词条数"});
  const Parameter title = {"title", "string", "词书名称，最多 120 字符"};
  const Parameter description = optional({"description", "string", "词书说明"});
  const Parameter revision = {"expectedRevisionId", "string", "刚读到的 revisionId"};
  Parameter items = {"items", "array", "词条；一本词书最多 5000 条，重复的词只保留第一条"};
  // The members become the schema of each object in the array, and both are required by default.
  items.members.push_back({"word", "string", "单词或短语"});
  items.members.push_back({"meaning", "string", "中文释义"});

  // No parameters are declared, so run_tool refuses a call that passes any argument.
  tools.push_back({.name = "lumaquill_list_wordbooks",
                   .description = "列出当前账号的自建词书。",
                   .scopes = {kReadWordbooks},
                   .access = Access::read,
                   .run = with_handlers(list_wordbooks)});
  tools.push_back({.name = "lumaquill_get_wordbook",
                   .description = "分页读取一本自建词书的词条。",
                   .scopes = {kReadWordbooks},
                   .parameters = {book, limit, offset},
                   .access = Access::read,
                   .run = with_handlers(get_wordbook)});
  tools.push_back({.name = "lumaquill_create_wordbook",
                   .description = "用一组生词创建个人词书。",
                   .scopes = {kWriteWordbooks},
                   .parameters = {title, description, items, operation_id_parameter()},
                   .access = Access::write,
                   .run = with_handlers(create_wordbook)});
  // With write access, reading the old items and publishing the new revision happen in one write
  // transaction.
  tools.push_back({.name = "lumaquill_add_wordbook_words",
                   .description = "向个人词书追加生词，保存为新版本；原有词条和学习进度不变。",
                   .scopes = {kWriteWordbooks},
                   .parameters = {book, revision, items, operation_id_parameter()},
                   .access = Access::write,
                   .run = with_handlers(add_wordbook_words)});
}

}  // namespace lumaquill::services::remote_tools
