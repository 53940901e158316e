/*
 * Serves the items of word books: a page of a revision, the entries a learner is studying, and an
 * owner's corrections with their history. Reading is open to whoever the revision is readable for,
 * while corrections go through own_item and so need the book's owner. A correction is added as a
 * numbered row beside the original wording, and items read afterwards show the newest text.
 */
#include <limits>

#include "services/wordbooks/books.hpp"
#include "services/wordbooks/wordbooks.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::wordbooks {
namespace {

constexpr Range kPageLimit = {1, 500};
constexpr Range kPageOffset = {0, std::numeric_limits<std::int32_t>::max()};
// Zero is allowed, so a learner with nothing to look up gets an empty list and not a refusal.
constexpr Range kEntriesPerRead = {0, 100};

/// The same whether the book is somebody else's or does not exist. The assistant recognises these words.
Refusal unreadable() {
  return forbidden("Not allowed to read this wordbook");
}

Json read_user_wordbook_page(Call& call, const Fields& arguments) {
  // Without p_revision_id the coalesce picks the book's current revision. The join ties the
  // revision to the book, so a revision of another book finds no row.
  const auto revision = call.db.row(
      R"(
    SELECT revision.id, wordbook_id, version_no, status, item_count, content_hash, title_snapshot,
           description_snapshot, source_type_snapshot, revision.created_at, published_at
    FROM user_wordbook_revisions AS revision JOIN user_wordbooks AS book ON book.id = wordbook_id
    WHERE book.id = ?1 AND revision.id = coalesce(?2, current_revision_id))",
      {arguments.uuid("p_wordbook_id"),
       arguments.has("p_revision_id") ? Json(arguments.uuid("p_revision_id")) : Json()});
  // The null test comes first, since a missing row has no id to check.
  if (revision.is_null() || !owner_of_readable_revision(call, revision["id"].get<std::string>()))
    throw unreadable();

  const auto limit = arguments.has("p_limit") ? arguments.integer("p_limit", kPageLimit) : kPageLimit.max;
  const auto offset = arguments.has("p_offset") ? arguments.integer("p_offset", kPageOffset) : 0;
  const auto total = revision["item_count"].get<std::int64_t>();
  // The page starts after a position, not after a number of skipped rows: offset 500 with limit
  // 500 reads source_order 501 to 1000. The two agree as long as the order runs from 1 without
  // gaps.
  auto items = call.db.rows(R"(
    SELECT item.*, coalesce(phrase.phrase_key, word.normalized_lemma) AS official_key,
           coalesce(phrase.display, word.lemma) AS official_text, word.ipa_us, word.ipa_uk
    FROM user_wordbook_items AS item
    LEFT JOIN words AS word ON word.id = studied_word_id
    LEFT JOIN phrases AS phrase ON phrase.id = studied_phrase_id
    WHERE revision_id = ?1 AND source_order > ?3 ORDER BY source_order LIMIT ?2)",
                            {revision["id"], limit, offset});
  // For has_more, take 1200 items and a limit of 500: offset 500 gives 1000 < 1200, so more
  // follow; offset 1000 gives 1500, so this is the last page.
  return {
      {"wordbook", call.db.row("SELECT * FROM user_wordbooks WHERE id = ?1", {revision["wordbook_id"]})},
      {"revision", revision},
      {"items", std::move(items)},
      {"pagination",
       {{"limit", limit}, {"offset", offset}, {"total_count", total}, {"has_more", offset + limit < total}}}};
}

/// Each entry as the latest revision that the caller was given words it. A cancelled assignment counts, since
/// its student keeps what was learnt and goes on reviewing it.
Json get_unmatched_learning_items(Call& call, const Fields& arguments) {
  // SQLite takes the plain columns of a group from the row that holds max(version_no), so text,
  // revision and title all come from that latest version. Without the max, they could come from
  // any row of the group. The access test runs before the grouping, so a newer revision that the
  // caller was not given does not hide the older one.
  return call.db.rows(R"(
    SELECT user_entry_id, item.wordbook_id, revision_id, revision_item_id, display_text, meaning_zh, lexical_type,
           source_order, source_metadata, correction_count, owner_id, audience, title_snapshot AS title, max(version_no) AS version_no
    FROM user_wordbook_items AS item
    JOIN user_wordbook_revisions AS revision ON revision.id = revision_id
    JOIN user_wordbooks AS book ON book.id = item.wordbook_id
    WHERE user_entry_id IN (SELECT value FROM json_each(?1))
      AND (owner_id = ?2 OR revision_id IN (SELECT revision_id FROM user_wordbook_assignments WHERE student_id = ?2)
           -- A dictation can put an entry on the weak list of a student who was never given its book.
           OR user_entry_id IN (SELECT user_entry_id FROM dictation_paper_items JOIN dictation_assessments USING (paper_id)
                                WHERE student_id = ?2))
    GROUP BY user_entry_id)",
                      {arguments.uuids("p_entry_ids", kEntriesPerRead), call.caller.id});
}

// The gate for correcting an item and for reading its corrections. A missing item and one in
// somebody else's book get the same 403, and students who were assigned the book are refused too.
Json own_item(Call& call, const Fields& arguments) {
  auto item = call.db.row(R"(
    SELECT item.*, revision_id = current_revision_id AS "is_current:bool"
    FROM user_wordbook_items AS item JOIN user_wordbooks AS book ON book.id = wordbook_id
    WHERE revision_item_id = ?1 AND owner_id = ?2)",
                          {arguments.uuid("p_revision_item_id"), call.caller.id});
  if (item.is_null()) throw forbidden("只有自建词书的创建者可以编辑");
  return item;
}

/// Asking for the wording that the item already has adds nothing, so a lost answer can be retried.
Json correct_user_wordbook_item(Call& call, const Fields& arguments) {
  auto item = own_item(call, arguments);
  const auto display = visible_text(arguments, "p_display_text", kTextCharacters);
  const auto meaning = visible_text(arguments, "p_meaning_zh", kMeaningCharacters);
  // Compares with the wording now in force, not the original, so going back to the original text
  // is a correction of its own.
  if (item["display_text"] != display || item["meaning_zh"] != meaning) {
    // The number continues from the count just read: an item with two corrections gets number 3.
    call.db.execute("INSERT INTO user_wordbook_item_corrections VALUES (?1, ?2, ?3 + 1, ?4, ?5, ?6)",
                    {random_uuid(), item["revision_item_id"], item["correction_count"], display, meaning,
                     call.now_iso()});
    // The next revision starts from the corrected text, and has to find the same entry by it.
    if (item["is_current"].get<bool>()) {
      // Correcting an older revision leaves the entry's text alone, since the current revision may
      // word it differently.
      call.db.execute("UPDATE user_vocabulary_entries SET normalized_text = ?2 WHERE id = ?1",
                      {item["user_entry_id"], normalize_vocabulary_text(display)});
    }
    // Read again so that the reply carries the new correction's id, number and time. When nothing
    // changed, the reply carries those the item already had.
    item = own_item(call, arguments);
  }
  return {{"revision_item_id", item["revision_item_id"]},
          {"display_text", display},
          {"meaning_zh", meaning},
          {"correction_id", item["correction_id"]},
          {"correction_no", item["correction_count"]},
          {"corrected_at", item["corrected_at"]}};
}

Json list_user_wordbook_item_corrections(Call& call, const Fields& arguments) {
  const auto item = own_item(call, arguments);
  auto corrections = call.db.rows(R"(
    SELECT correction_no, corrected_at, display_text, meaning_zh FROM user_wordbook_item_corrections
    WHERE revision_item_id = ?1 ORDER BY correction_no DESC)",
                                  {item["revision_item_id"]});
  // The original wording comes from its own columns, so it is there even when the list of
  // corrections is empty. The list runs from newest to oldest.
  return {{"original",
           {{"display_text", item["original_display_text"]}, {"meaning_zh", item["original_meaning_zh"]}}},
          {"corrections", std::move(corrections)}};
}

}  // namespace

void register_items(Registry& registry) {
  registry.rpcs.push_back({"read_user_wordbook_page", Access::read, read_user_wordbook_page});
  registry.rpcs.push_back({"get_unmatched_learning_items", Access::read, get_unmatched_learning_items});
  registry.rpcs.push_back({"correct_user_wordbook_item", Access::write, correct_user_wordbook_item});
  registry.rpcs.push_back(
      {"list_user_wordbook_item_corrections", Access::read, list_user_wordbook_item_corrections});
}

}  // namespace lumaquill::services::wordbooks
