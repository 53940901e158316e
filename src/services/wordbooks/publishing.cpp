/*
 * Saves a word book, or a new revision of one, as rows for the book, the revision and its items.
 * Each handler packs its arguments into a Save, and publish does the rest: it looks for an earlier
 * save with the same request id, checks the book to revise, then writes the book, the revision and
 * the items in that order. The revision copies its title and description from the book row, so the
 * book must be written first. Items point to vocabulary entries, which later revisions of the same
 * book can share.
 */
#include "services/wordbooks/books.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::wordbooks {
namespace {

constexpr Range kTitleCharacters = {1, 120};
constexpr Range kDescriptionCharacters = {0, 2000};
constexpr Range kVersionCharacters = {1, 100};
constexpr Range kItemsPerCompleteBook = {1, 1000};
constexpr std::size_t kLargestMetadataBytes = 4096;

/// One request to save a book, or a new revision of one.
struct Save {
  // The content hash covers this object alone. For a personal save, p_complete_import and
  // p_expected_revision_id lie outside it, so changing them does not make a retry count as
  // different content.
  Fields request;
  const char* audience;
  /// Null for a new book.
  Json wordbook_id = nullptr;
  /// Null when the caller does not say what it edited.
  Json expected_revision_id = nullptr;
  Range item_count = kItemsPerBook;
};

struct Match {
  Json word_id = nullptr;
  Json phrase_id = nullptr;
  std::string status = "unmatched";

  [[nodiscard]] bool found() const { return !word_id.is_null() || !phrase_id.is_null(); }
};

// A phrase_id wins over a word_id in the same item. With neither, the status stays "unmatched" and
// the item's own match_status is not read.
Match match_of(Call& call, const Fields& item) {
  Match match;
  if (item.has("phrase_id")) {
    match.phrase_id = call.db.value("SELECT id FROM phrases WHERE id = ?1", {item.uuid("phrase_id")});
  } else if (item.has("word_id")) {
    match.word_id = call.db.value("SELECT id FROM words WHERE id = ?1", {item.uuid("word_id")});
  } else {
    return match;
  }
  // An id was given but no row has it. Saving the item as unmatched instead would hide that from
  // the caller.
  if (!match.found()) throw bad_request("词条关联的官方词不存在，请重新匹配");
  match.status = item.has("match_status")
                     ? item.one_of("match_status", {"exact", "inflection", "variant", "phrase", "manual"})
                     : "manual";
  return match;
}

/// The entry that the text had in earlier revisions, or a new one. An item that is saved without a match
/// never joins a matched entry: it would be studied as the official word against its author's choice.
Json entry_for(Call& call, const Json& wordbook_id, const std::string& normalized, const Match& match) {
  // With a match, ?3 is true and the newest entry with this text is taken, whatever its status.
  // Without one, only unmatched entries qualify: if "run" has a single entry and that is matched,
  // a matched item reuses it and an unmatched item gets a new one.
  auto id = call.db.value(R"(
    SELECT id FROM user_vocabulary_entries
    WHERE wordbook_id = ?1 AND normalized_text = ?2 AND (?3 OR match_status = 'unmatched')
    ORDER BY rowid DESC LIMIT 1)",
                          {wordbook_id, normalized, match.found()});
  if (!id.is_null()) return id;
  id = random_uuid();
  call.db.execute(
      "INSERT INTO user_vocabulary_entries (id, wordbook_id, normalized_text, created_at) VALUES (?1, ?2, "
      "?3, ?4)",
      {id, wordbook_id, normalized, call.now_iso()});
  return id;
}

void associate(Call& call, const Json& entry_id, const Match& match, const Fields& item) {
  const auto version =
      item.has("association_version") ? Json(item.text("association_version", kVersionCharacters)) : Json();
  // IS NOT compares NULL like a value, where <> would yield NULL and skip an entry that has no
  // match yet. Saving the same pair of ids again changes nothing, so matched_at keeps the time at
  // which the match was made.
  call.db.execute(R"(
    UPDATE user_vocabulary_entries
    SET matched_word_id = ?2, matched_phrase_id = ?3, match_status = ?4, association_version = ?5, matched_at = ?6
    WHERE id = ?1 AND (matched_word_id IS NOT ?2 OR matched_phrase_id IS NOT ?3))",
                  {entry_id, match.word_id, match.phrase_id, match.status, version, call.now_iso()});
}

Json metadata_of(const Fields& item) {
  auto metadata = item.has("source_metadata") ? item.object("source_metadata").json() : Json::object();
  // The limit counts bytes of the JSON text: 4096 pass, 4097 are refused.
  if (to_json_text(metadata).size() > kLargestMetadataBytes)
    throw bad_request("source_metadata is too large");
  return metadata;
}

void add_item(Call& call, const Json& wordbook_id, const std::string& revision_id, std::size_t source_order,
              const Fields& item) {
  const auto display = visible_text(item, "display_text", kTextCharacters);
  const auto normalized = normalize_vocabulary_text(display);
  // Used when the item names no lexical_type: a normalized text "look up" counts as a phrase,
  // "look" as a word.
  const auto* usual_type = normalized.find(' ') == std::string::npos ? "word" : "phrase";
  const auto match = match_of(call, item);
  const auto entry_id = entry_for(call, wordbook_id, normalized, match);
  if (match.found()) associate(call, entry_id, match, item);
  // The values go in by position, so their order must follow the table's columns. The row keeps
  // its own copy of the match, which associate does not touch when a later save changes the shared
  // entry.
  call.db.execute(
      "INSERT INTO user_wordbook_revision_items VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
      {random_uuid(), revision_id, source_order, entry_id, visible_text(item, "input_text", kTextCharacters),
       display, visible_text(item, "meaning_zh", kMeaningCharacters),
       item.has("lexical_type") ? item.one_of("lexical_type", {"word", "phrase"}) : usual_type, match.word_id,
       match.phrase_id, match.status, metadata_of(item)});
}

/// What an earlier save with this request id gave, or null.
Json earlier_result(Call& call, const std::string& request_id, const std::string& content_hash) {
  // The join limits the search to the caller's own books, so a request id that another user has
  // used is not found here.
  auto result = call.db.row(R"(
    SELECT wordbook_id, revision.id AS revision_id, version_no, item_count, content_hash
    FROM user_wordbook_revisions AS revision JOIN user_wordbooks AS book ON book.id = wordbook_id
    WHERE request_id = ?1 AND owner_id = ?2)",
                            {request_id, call.caller.id});
  if (!result.is_null() && result["content_hash"] != content_hash) {
    throw Refusal(409, "OPERATION_CONFLICT", "上一次保存已经成功，但内容与现在的不同，请先在词书列表中查看");
  }
  return result;
}

Json book_to_revise(Call& call, const Save& save) {
  auto book = own_book(call, save.wordbook_id);
  if (book["audience"] != save.audience) throw bad_request("词书类型与保存方式不符");
  if (!book["archived_at"].is_null()) throw Refusal(409, "WORDBOOK_ARCHIVED", "归档词书不能创建新版本");
  // If the caller edited revision A and the book now stands at B, the save is refused instead of
  // covering B. A null expected id skips this check.
  if (!save.expected_revision_id.is_null() && save.expected_revision_id != book["current_revision_id"]) {
    throw Refusal(409, "REVISION_CONFLICT", "词书已有更新的版本，请重新打开后再修改");
  }
  return book["id"];
}

Json publish(Call& call, const Save& save) {
  const auto& request = save.request;
  const auto request_id = request.uuid("p_request_id");
  const auto content_hash = sha256_hex(to_json_text(request.json()));
  // This must come before book_to_revise. Once a revision is saved, the book's current_revision_id
  // has moved on, so a retry that still expects the old one would end in REVISION_CONFLICT instead
  // of getting its earlier result.
  if (auto result = earlier_result(call, request_id, content_hash); !result.is_null()) return result;

  const auto items = request.objects("p_items", save.item_count);
  const auto wordbook_id = save.wordbook_id.is_null() ? Json(random_uuid()) : book_to_revise(call, save);
  const auto revision_id = random_uuid();
  // One statement serves both cases. For an existing book the owner, audience and creation time
  // stay as they are, while a missing p_description replaces the old description with an empty
  // one.
  call.db.execute(R"(
    INSERT INTO user_wordbooks VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, NULL, ?8, ?8)
    ON CONFLICT (id) DO UPDATE
    SET title = ?3, description = ?4, source_type = ?6, current_revision_id = ?7, updated_at = ?8)",
                  {wordbook_id, call.caller.id, visible_text(request, "p_title", kTitleCharacters),
                   request.has("p_description") ? request.text("p_description", kDescriptionCharacters) : "",
                   save.audience,
                   request.one_of("p_source_type", {"pasted_pairs", "article", "txt", "text_pdf", "image_ocr",
                                                    "scan_pdf_ocr"}),
                   revision_id, call.now_iso()});
  // The subquery runs before this row exists, so a new book gets version 1 and a book with two
  // revisions gets 3. Title, description, source type and times come from the book row just
  // written.
  call.db.execute(R"(
    INSERT INTO user_wordbook_revisions
    SELECT ?1, id, 1 + (SELECT count(*) FROM user_wordbook_revisions WHERE wordbook_id = ?2), 'published',
           ?3, ?4, ?5, title, description, source_type, updated_at, updated_at, updated_at
    FROM user_wordbooks WHERE id = ?2)",
                  {revision_id, wordbook_id, items.size(), request_id, content_hash});
  for (std::size_t index = 0; index < items.size(); ++index) {
    add_item(call, wordbook_id, revision_id, index + 1, items[index]);
  }
  // Reading the new row back through the same query gives a first save and its retry the same
  // answer.
  return earlier_result(call, request_id, content_hash);
}

Save personal_save(const Fields& arguments) {
  const bool complete = arguments.has("p_complete_import") && arguments.boolean("p_complete_import");
  return {.request = arguments.object("p_request"),
          .audience = "personal",
          .item_count = complete ? kItemsPerCompleteBook : kItemsPerBook};
}

Json create_member_personal_wordbook(Call& call, const Fields& arguments) {
  return publish(call, personal_save(arguments));
}

Json publish_personal_wordbook_revision(Call& call, const Fields& arguments) {
  auto save = personal_save(arguments);
  // The book's id is inside p_request, but the expected revision is beside it.
  save.wordbook_id = save.request.uuid("p_wordbook_id");
  save.expected_revision_id = arguments.uuid("p_expected_revision_id");
  return publish(call, save);
}

Json create_and_publish_teacher_wordbook(Call& call, const Fields& arguments) {
  return publish(call, {.request = arguments, .audience = "teacher"});
}

Json publish_teacher_wordbook_revision(Call& call, const Fields& arguments) {
  Save save = {.request = arguments, .audience = "teacher", .wordbook_id = arguments.uuid("p_wordbook_id")};
  // Without this key the expected id stays null, and the revision is saved whichever one is
  // current.
  if (arguments.has("p_expected_revision_id"))
    save.expected_revision_id = arguments.uuid("p_expected_revision_id");
  return publish(call, save);
}

}  // namespace

void register_publishing(Registry& registry) {
  const auto add = [&](const char* name, Json (*run)(Call&, const Fields&), Audience audience) {
    registry.rpcs.push_back({name, Access::write, run, audience, kLargestBookBytes});
  };
  add("create_member_personal_wordbook", create_member_personal_wordbook, Audience::signed_in);
  add("publish_personal_wordbook_revision", publish_personal_wordbook_revision, Audience::signed_in);
  add("create_and_publish_teacher_wordbook", create_and_publish_teacher_wordbook, Audience::teachers);
  add("publish_teacher_wordbook_revision", publish_teacher_wordbook_revision, Audience::teachers);
}

}  // namespace lumaquill::services::wordbooks
