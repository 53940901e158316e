/*
 * Exercises reading and writing tables through `/rest/v1` with a small registry and schema made
 * for these tests. `card_tables` declares what requests may reach, while `kSchema` and `kRows`
 * supply what is really stored, and some tests depend on the two differing. Most requests are sent
 * as the owner. Reads are often checked through `ids`, which squeezes the rows into a short word,
 * and writes are checked by reading back or by looking straight into the database.
 */
#include "services/support/fixture.hpp"

namespace lumaquill::services {
namespace {

using enum Who;
using ::testing::HasSubstr;

// `hidden` exists here but is left out of the registry, so a request that names it must be
// answered as if there were no such column. The checks, the foreign key and the unique pair each
// have a case that breaks them in `OneBadRowUndoesTheWholeWrite`.
constexpr auto kSchema = R"(
  CREATE TABLE shelves (id TEXT PRIMARY KEY, user_id TEXT, label TEXT);
  CREATE TABLE decks (id TEXT PRIMARY KEY, title TEXT, shelf_id TEXT);
  CREATE TABLE cards (
    id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL REFERENCES accounts (id), word TEXT NOT NULL,
    deck_id TEXT, score INTEGER DEFAULT 0 CHECK (score >= 0), ease REAL, known BOOLEAN, extra JSON_TEXT,
    due_at TIME_TEXT, day DATE_TEXT, hidden TEXT DEFAULT 'hidden text', UNIQUE (user_id, word));
  CREATE VIEW card_sizes AS SELECT id, length(word) AS size FROM cards;)";

// The rows are inserted out of key order, so a sorted answer cannot come from insertion order. `a`
// and `b` tie on score, `c` has neither deck nor due date, and `x` belongs to another user with
// the same word as `a`, which the unique pair allows. The deck `misc` stands on the other user's
// shelf.
constexpr auto kRows = R"(
  INSERT INTO shelves VALUES ('mine', '{owner}', 'Mine'), ('theirs', '{other_user}', 'Theirs');
  INSERT INTO decks VALUES ('fruit', 'Fruit', 'mine'), ('misc', 'Misc', 'theirs');
  INSERT INTO cards (id, user_id, word, deck_id, score, ease, known, due_at) VALUES
    ('c', '{owner}', 'a, "b"', NULL, 10, 0.9, 0, NULL),
    ('b', '{owner}', 'it''s', 'misc', 9, 0.8, 0, '2026-03-02T00:00:00.000Z'),
    ('a', '{owner}', 'apple', 'fruit', 9, 0.5, 1, '2026-03-01T00:00:00.000Z'),
    ('x', '{other_user}', 'apple', 'fruit', 1, 1, 1, NULL);)";

// Declares the tables with a different read rule for shelves, decks and cards, so embedding can be
// tested across them. `not_built_yet` has no table in `kSchema`.
Registry card_tables() {
  const std::vector<std::string> columns = {"id",   "user_id", "word",  "deck_id", "score",
                                            "ease", "known",   "extra", "due_at",  "day"};
  Registry registry;
  registry.tables = {
      {.name = "shelves", .key = {"id"}, .columns = {"label"}, .read = rule::owner()},
      {.name = "decks",
       .key = {"id"},
       .columns = {"title"},
       .embeddings = {{"shelves", "shelf_id"}},
       .read = rule::signed_in()},
      {.name = "card_sizes", .key = {"id"}, .columns = {"id", "size"}, .read = rule::signed_in()},
      {.name = "not_built_yet", .key = {"id"}, .columns = {"id"}, .read = rule::signed_in()},
      {.name = "cards",
       .key = {"id"},
       .columns = columns,
       .writable = columns,
       .unique = {{"user_id", "word"}},
       .embeddings = {{"decks", "deck_id"}},
       .read = rule::owner_or_supervisor(),
       .insert = rule::owner(),
       .update = rule::owner(),
       .remove = rule::owner(),
       .before_write = [](Call&, const Json& stored, Json& values) {
         // A false result skips the row without failing the request. A null `stored` means that
         // the row is new, so only changes to existing rows can be turned down here.
         return stored.is_null() || member(values, "word") != "stale";
       }}};
  // Declared as a read, so it can be called with GET and its rows ordered and paged by the query.
  // It returns the cards of whichever user the argument names.
  registry.rpcs.push_back({"list_cards", Access::read, [](Call& call, const Fields& arguments) {
                             return call.db.rows(
                                 "SELECT id, score FROM cards WHERE user_id = ?1 ORDER BY word",
                                 {arguments.uuid("p_user_id")});
                           }});
  // Deletes every card before it throws, so the cards survive only if the whole call is rolled
  // back. As a write it is not found by GET.
  registry.rpcs.push_back({"fail_halfway", Access::write, [](Call& call, const Fields&) -> Json {
                             call.db.execute("DELETE FROM cards");
                             throw std::runtime_error("an internal detail");
                           }});
  return registry;
}

class Tables : public ServicesTest {
 protected:
  // The schema goes to the base class so that it exists before the services start. The rows must
  // wait for the constructor's body, because their placeholders need the ids of the cast.
  Tables() : ServicesTest(card_tables(), "no-content", kSchema) { sql(kRows); }

  /// The ids of the rows, in one word.
  std::string ids(const std::string& target) {
    const auto reply = get(owner, "/rest/v1/" + target);
    // Returning the body makes a failed comparison show the error the service gave.
    if (reply.status != 200) return reply.body;
    std::string all;
    for (const auto& row : reply.json) all += row["id"].get<std::string>();
    return all;
  }

  // `more` is merged last, so it can override the owner or the word as well as add columns.
  static Json card(const char* card_id, const char* word, const Json& more = Json::object()) {
    Json row = {{"id", card_id}, {"user_id", "{owner}"}, {"word", word}};
    row.update(more);
    return row;
  }
};

TEST_F(Tables, FilterOrderAndPage) {
  // Rows come in key order unless asked otherwise, and the key also settles ties: by score the
  // owner's cards are a, b, c, so `limit=2&offset=1` gives "bc". Nulls sort as the largest value,
  // last when ascending and first when descending, unless `nullslast` is given. The time
  // 08:00+08:00 is midnight UTC, exactly when `a` is due, so `gt` leaves only `b`. In a query `+`
  // stands for a space, which the quoted item of the `in` list relies on.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cards", "abc"},
      {"cards?word=eq.it's", "b"},
      {"cards?word=eq.x'%20OR%201=1--", ""},
      {"cards?score=neq.9", "c"},
      {"cards?score=gt.9", "c"},
      {"cards?ease=gte.0.8&ease=lt.0.9", "b"},
      {"cards?known=eq.true", "a"},
      {"cards?known=is.false", "bc"},
      {"cards?due_at=is.null", "c"},
      {"cards?due_at=not.is.null", "ab"},
      {"cards?due_at=gt.2026-03-01T08:00:00%2B08:00", "b"},
      {"cards?due_at=lte.2026-03-01", "a"},
      {R"(cards?word=in.(apple,"a,+\"b\""))", "ac"},
      {"cards?score=in.(10,11)", "c"},
      {"cards?id=in.()", ""},
      {"cards?order=score.desc", "cab"},
      {"cards?order=due_at", "abc"},
      {"cards?order=due_at.desc", "cba"},
      {"cards?order=due_at.desc.nullslast", "bac"},
      {"cards?order=score&limit=2&offset=1", "bc"},
      {"card_sizes?size=lt.5", "b"},
      {"rpc/list_cards?p_user_id={owner}&order=score,id.desc&limit=2&offset=1", "ac"},
      {"rpc/list_cards?p_user_id={owner}&offset=9", ""},
  };
  for (const auto& [target, expected] : cases) EXPECT_EQ(ids(target), expected) << target;
}

// Any signed-in user may read decks, but shelves only their owner. So `b` shows its deck with a
// null shelf, as that shelf is the other user's, and `c` has no deck at all.
TEST_F(Tables, EmbedUnderEachTablesOwnRule) {
  EXPECT_EQ(get(owner, "/rest/v1/cards?select=key:id,deck:decks(title,shelves(label))").json, R"([
    {"key": "a", "deck": {"title": "Fruit", "shelves": {"label": "Mine"}}},
    {"key": "b", "deck": {"title": "Misc", "shelves": null}},
    {"key": "c", "deck": null}])"_json);
  // An inner embed removes rows without a match before the limit applies: `c` comes first in
  // descending order but has no deck, so the one row is `b`.
  EXPECT_EQ(ids("cards?select=id,decks!inner(title)&order=id.desc&limit=1"), "b");
  // The hidden shelf counts as no match, and that drops the deck and then the card `b`.
  EXPECT_EQ(ids("cards?select=id,decks!inner(shelves!inner(label))"), "a");
  EXPECT_EQ(ids("cards?select=id,deck:decks!inner(title)&deck.title=eq.Misc"), "b");
}

TEST_F(Tables, RefuseWhatIsNotDeclared) {
  // A declared table that the database lacks gets the same answer as an undeclared one, and a
  // stored but undeclared column is reported as not existing. Malformed syntax, wrong value types
  // and unknown names have their own codes, which clients can tell apart.
  const std::vector<std::tuple<std::string, int, std::string>> cases = {
      {"profiles", 404, "PGRST205"},
      {"not_built_yet", 404, "PGRST205"},
      {"rpc/nothing", 404, "PGRST202"},
      {"rpc/fail_halfway", 404, "PGRST202"},
      {"cards?select=hidden", 400, "column cards.hidden does not exist"},
      {"cards?hidden=eq.x", 400, "42703"},
      {"cards?order=hidden", 400, "42703"},
      {"cards?order=id;DROP+TABLE+cards", 400, "42703"},
      {"cards?select=shelves(label)", 400, "PGRST200"},
      {"cards?select=decks(title", 400, "PGRST100"},
      {"cards?select=id,,word", 400, "PGRST100"},
      {"cards?word=like.a*", 400, "PGRST100"},
      {"cards?word=in.(\"a)", 400, "PGRST100"},
      {"cards?limit=-1", 400, "PGRST100"},
      {"cards?score=eq.many", 400, "22P02"},
      {"cards?due_at=gt.yesterday", 400, "22P02"},
      {"cards?word=eq.%ff", 400, "INVALID_REQUEST"},
      {"rpc/list_cards?p_user_id=7", 400, "p_user_id must be a UUID"},
  };
  for (const auto& [target, status, text] : cases) {
    const auto reply = get(owner, "/rest/v1/" + target);
    EXPECT_EQ(reply.status, status) << target;
    EXPECT_THAT(reply.body, HasSubstr(text)) << target;
  }
}

TEST_F(Tables, StoreEachTypeAndReturnTheRow) {
  // The word must stay text and keep its zeros, 3.0 is accepted for an integer column because it
  // has no fraction, and 29 February is valid in 2028. The due time comes back in UTC: 08:00 at
  // +08:00 becomes 00:00Z. Columns left out return as null.
  const auto row = card("d", "007", R"({"score": 3.0, "known": true, "extra": "text", "day": "2028-02-29",
                                        "due_at": "2026-03-05T08:00:00+08:00"})"_json);
  const auto reply = send(owner, "POST", "/rest/v1/cards", row, {{"prefer", "return=representation"}});
  EXPECT_EQ(reply.status, 201);
  EXPECT_EQ(reply.json,
            Json::parse(with_ids(R"([{"id": "d", "user_id": "{owner}", "word": "007", "deck_id": null,
    "score": 3, "ease": null, "known": true, "extra": "text", "day": "2028-02-29", "due_at": "2026-03-05T00:00:00.000Z"}])")));
}

TEST_F(Tables, UpsertsMergeOrIgnore) {
  // This row has no id, so it can only find `a` through the unique pair, which the request names
  // in the other order.
  const Json partial = {{"user_id", "{owner}"}, {"word", "apple"}, {"score", 20}};
  EXPECT_EQ(upsert(owner, "cards?on_conflict=word,user_id", {partial, card("d", "date")}).status, 201);
  // The score changed while `known`, which the row did not mention, kept its value.
  EXPECT_EQ(ids("cards?score=eq.20&known=is.true"), "a");

  // `before_write` turns this change down, yet the request succeeds. The later search for "apple"
  // finds `a` only if its word was left alone.
  EXPECT_EQ(upsert(owner, "cards", card("a", "stale")).status, 201);
  const Headers once = {{"prefer", "resolution=ignore-duplicates"}};
  EXPECT_EQ(send(owner, "POST", "/rest/v1/cards", {card("a", "again"), card("e", "elm")}, once).status, 201);
  EXPECT_EQ(ids("cards?word=in.(apple,date,elm)"), "ade");

  // Ignoring duplicates does not hide a conflict with another user's row; that is refused. A
  // conflict target that is neither the key nor a declared unique set is refused too.
  EXPECT_EQ(send(owner, "POST", "/rest/v1/cards", card("x", "taken"), once).status, 403);
  EXPECT_EQ(upsert(owner, "cards?on_conflict=word", card("a", "apple")).status, 400);
}

TEST_F(Tables, OneBadRowUndoesTheWholeWrite) {
  // Each of these follows a valid row in the same request. `a` may not be given to someone else,
  // and `x` may not be taken by sending its id with the caller's own user id. The row with id `z`
  // and the word "apple" merges by id, finds none, and then collides with `a` on the unique pair.
  const std::vector<std::tuple<Json, int, std::string>> cases = {
      {card("z", "z", {{"user_id", "{other_user}"}}), 403, "42501"},
      {card("a", "given away", {{"user_id", "{other_user}"}}), 403, "42501"},
      {card("x", "taken over"), 403, "42501"},
      {card("z", "z", {{"hidden", "x"}}), 400,
       "Could not find the 'hidden' column of 'cards' in the schema cache"},
      {card("z", "z", {{"score", 1.5}}), 400, "22P02"},
      {card("z", "z", {{"known", "yes"}}), 400, "22P02"},
      {card("z", "z", {{"day", "2026-02-30"}}), 400, "22P02"},
      {card("z", "z", {{"score", -1}}), 400, "23514"},
      {card("z", "z", {{"word", nullptr}}), 400, "23502"},
      {card("z", "z", {{"user_id", "nobody"}}), 409, "23503"},
      {card("z", "apple"), 409, "23505"},
      {"not a row", 400, "INVALID_REQUEST"},
  };
  // Read through the ungoverned connection, so the comparison at the end also covers the other
  // user's card and the hidden column.
  const auto before = db().rows("SELECT * FROM cards");
  for (const auto& [row, status, text] : cases) {
    const auto reply = upsert(owner, "cards", Json::array({card("good", "good"), row}));
    EXPECT_EQ(reply.status, status) << row;
    EXPECT_THAT(reply.body, HasSubstr(text)) << row;
  }
  EXPECT_EQ(send_bytes(owner, "POST", "/rest/v1/cards", R"([{"id": )").status, 400);

  // The procedure has deleted all cards when it throws, and the message of the exception must not
  // reach the client.
  const auto crash = rpc(owner, "fail_halfway");
  EXPECT_EQ(crash.status, 500);
  EXPECT_THAT(crash.body, Not(HasSubstr("internal detail")));
  EXPECT_EQ(db().rows("SELECT * FROM cards"), before);
}

TEST_F(Tables, PatchAndDeleteTouchOnlyTheCallersFilteredRows) {
  const auto patched = send(owner, "PATCH", "/rest/v1/cards?word=eq.apple&select=id,word", {{"word", "pear"}},
                            {{"prefer", "return=representation"}});
  EXPECT_EQ(patched.json, R"([{"id": "a", "word": "pear"}])"_json);
  // The linked teacher may read this card under the supervisor rule but not delete it.
  EXPECT_EQ(send(linked_teacher, "DELETE", "/rest/v1/cards?id=eq.a").status, 403);
  // A delete must carry a filter, and a limit is not accepted along with one.
  EXPECT_EQ(send(owner, "DELETE", "/rest/v1/cards").status, 400);
  EXPECT_EQ(send(owner, "DELETE", "/rest/v1/cards?score=gt.0&limit=1").status, 400);
  // `a` and `b` score 9 and go, while `c` with 10 stays. `x` scores 1 and fits the filter too, but
  // it is not the owner's, so it remains and no error is raised.
  EXPECT_EQ(send(owner, "DELETE", "/rest/v1/cards?score=lt.10").status, 204);
  EXPECT_EQ(db().value("SELECT group_concat(id || ':' || word, ' ') FROM cards"), "c:a, \"b\" x:apple");
}

}  // namespace
}  // namespace lumaquill::services
