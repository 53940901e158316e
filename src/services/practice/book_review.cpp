/*
 * Keeps a caller's progress through a book as a round with items and answers. Preparing a round
 * finds or begins the current one for a scope, brings its item list into line with the identities
 * sent, and returns it with the items that carry some state. Submitting answers adds them only to
 * items that a round of the caller already lists, so a round has to be prepared before its answers
 * count. The registration at the end offers both as write calls, and two tables that owners may
 * read.
 */
#include <algorithm>

#include "services/practice/practice.hpp"

namespace lumaquill::services {
namespace {

constexpr Range kKeyLength = {1, 200};
constexpr Range kTitleLength = {0, 500};
constexpr Range kAnswersPerBatch = {0, 100};
constexpr std::size_t kMostItems = 50'000;
// This is 4,194,304, or about 83 bytes for each of 50,000 items, so a list of long identities
// meets this limit before the one on their number.
constexpr std::size_t kLargestBody = 4 << 20;

// The type test comes first because get_ref needs a value that holds a string. "word:apple"
// passes, while "word:" is turned down for having nothing after its colon. The length is counted
// in bytes.
bool is_identity(const Json& value) {
  if (!value.is_string()) return false;
  const auto& key = value.get_ref<const std::string&>();
  const bool typed = key.starts_with("word:") || key.starts_with("phrase:") || key.starts_with("unmatched:");
  return typed && !key.ends_with(':') && std::ssize(key) <= kKeyLength.max;
}

// Returns a reference, so the arguments must outlive its use. An empty array passes, as all_of
// holds for no elements, and list_items then marks the whole round as absent.
const Json& identities_in(const Fields& arguments) {
  const auto& items = member(arguments.json(), "p_items");
  if (!items.is_array() || items.size() > kMostItems || !std::ranges::all_of(items, is_identity)) {
    throw bad_request("p_items must list the identities of a book's items");
  }
  return items;
}

// Gives null when the scope has no current round yet, which is how prepare_book_review_round knows
// that it must begin one.
Json current_round(Call& call, const std::string& scope) {
  return call.db.row(R"(
    SELECT id, user_id, scope_key, book_title, is_current, started_at FROM book_review_rounds
    WHERE user_id = ?1 AND scope_key = ?2 AND is_current)",
                     {call.caller.id, scope});
}

/// An own book's scope ends with its revision. The round goes when that goes.
void begin_round(Call& call, const std::string& id, const std::string& scope, const std::string& title) {
  // Older rounds are kept and only lose their mark. This goes before the insert, so that
  // current_round then finds the new round alone.
  call.db.execute("UPDATE book_review_rounds SET is_current = 0 WHERE user_id = ?1 AND scope_key = ?2",
                  {call.caller.id, scope});
  // The last argument is the text after the last colon: "a:b:c" gives "c". Without a colon, rfind
  // gives npos, adding 1 wraps to 0, and the whole scope is used. The inner SELECT turns an id
  // that matches no revision into NULL.
  call.db.execute(R"(
    INSERT INTO book_review_rounds (id, user_id, scope_key, book_title, started_at, revision_id)
    VALUES (?1, ?2, ?3, ?4, ?5, (SELECT id FROM user_wordbook_revisions WHERE id = ?6)))",
                  {id, call.caller.id, scope, title, call.now_iso(), scope.substr(scope.rfind(':') + 1)});
}

/// The book may have gained or lost items since the round began.
void list_items(Call& call, const Json& round_id, const Json& identities) {
  // Items that left the book are marked, not deleted, so one that returns is found again under its
  // key.
  call.db.execute(R"(
    UPDATE book_review_items SET is_present = 0
    WHERE round_id = ?1 AND is_present AND content_key NOT IN (SELECT value FROM json_each(?2)))",
                  {round_id, identities});
  // The key from json_each is the position in the array and becomes the item's order. For
  // "word:apple" the content_id is "apple". SQLite needs the WHERE true to tell the upsert's ON
  // CONFLICT from a join condition. The last WHERE leaves rows alone that are present and in place
  // already.
  call.db.execute(R"(
    INSERT INTO book_review_items (round_id, content_key, content_id, source_order)
    SELECT ?1, value, substr(value, instr(value, ':') + 1), key FROM json_each(?2) WHERE true
    ON CONFLICT DO UPDATE SET is_present = 1, source_order = excluded.source_order
      WHERE NOT is_present OR source_order <> excluded.source_order)",
                  {round_id, identities});
}

Json prepare_book_review_round(Call& call, const Fields& arguments) {
  const auto scope = arguments.text("p_scope_key", kKeyLength);
  const auto title = arguments.text("p_book_title", kTitleLength);
  const auto new_id = arguments.uuid("p_round_id");
  const auto& identities = identities_in(arguments);

  // A restart whose answer was lost names the round that it has made already.
  const bool restart = arguments.has("p_restart") && arguments.boolean("p_restart");
  // Say round B is current: a restart that names A begins A, and the same call sent again finds A
  // current and begins nothing. Without a restart an existing round stays, and the id sent goes
  // unused.
  const auto before = current_round(call, scope);
  if (before.is_null() || (restart && before["id"] != new_id)) begin_round(call, new_id, scope, title);

  // Read again, because begin_round may have just replaced the round seen before.
  const auto round = current_round(call, scope);
  list_items(call, round["id"], identities);
  // Only items that are excluded or have answers are returned. A present item missing from this
  // list has neither.
  const auto overrides = call.db.rows(R"(
    SELECT * FROM book_review_item_states WHERE round_id = ?1 AND is_present
      AND ("excluded:bool" OR "answer_events:json" <> '[]') ORDER BY source_order)",
                                      {round["id"]});
  return {{"round", round}, {"item_overrides", overrides}};
}

/// An answer that is known, or that belongs to no item of a round of the caller's, is passed over: refusing
/// it would block the device's outbox for good.
Json submit_book_review_answers(Call& call, const Fields& arguments) {
  std::int64_t accepted = 0;
  for (const auto& answer : arguments.objects("p_answers", kAnswersPerBatch)) {
    const auto round_id = answer.uuid("round_id");
    const auto content_key = answer.text("content_key", kKeyLength);
    const auto event_id = answer.text("event_id", kKeyLength);
    const auto correct = answer.boolean("correct");
    const auto occurred_at = answer.time("occurred_at");
    // The SELECT yields a row only if the round is the caller's, lists the item and began no later
    // than the answer. A repeated event runs into the conflict clause and adds nothing. Of three
    // answers, one sent before and one for an unlisted item, accepted becomes 1.
    accepted += call.db.execute(R"(
      INSERT INTO book_review_answers (round_id, content_key, event_id, correct, occurred_at)
      SELECT round.id, item.content_key, ?4, ?5, ?6
      FROM book_review_rounds AS round JOIN book_review_items AS item ON item.round_id = round.id
      WHERE round.user_id = ?1 AND round.id = ?2 AND item.content_key = ?3 AND round.started_at <= ?6
      ON CONFLICT DO NOTHING)",
                                {call.caller.id, round_id, content_key, event_id, correct, occurred_at});
  }
  return {{"accepted", accepted}};
}

}  // namespace

void register_book_review(Registry& registry) {
  registry.tables.push_back({
      .name = "book_review_rounds",
      .key = {"id"},
      .columns = {"id", "user_id", "scope_key", "book_title", "is_current", "started_at"},
      .read = rule::owner(),
  });
  registry.tables.push_back({
      .name = "book_review_item_states",
      .key = {"round_id", "content_key"},
      .columns = {"round_id", "content_key", "source_order", "is_present", "excluded", "completed",
                  "completed_on", "last_attempt_on", "last_attempt_at", "last_correct", "due_on",
                  "carried_completed", "needs_relearn", "correct_streak", "answer_events"},
      .read = rule::owner(),
  });
  // The larger body limit is for this call alone, since it carries the identities of a whole book.
  registry.rpcs.push_back({"prepare_book_review_round", Access::write, prepare_book_review_round,
                           Audience::signed_in, kLargestBody});
  registry.rpcs.push_back({"submit_book_review_answers", Access::write, submit_book_review_answers});
}

}  // namespace lumaquill::services
