/*
 * Drives the learning tables and their stored calls over REST as several kinds of user, then
 * checks replies and row counts. Small builders make the request bodies, and with() lays a test's
 * own fields over the defaults, so a test spells out what differs. The fixture puts one wordbook
 * with one entry in place before a test body runs. Many tests repeat a request or send an older
 * time after a newer one, so the order of their calls matters.
 */
#include "services/support/access_table.hpp"

namespace lumaquill::services {
namespace {

using enum Who;
using namespace std::chrono_literals;

constexpr auto kBook = "b0000000-0000-4000-8000-000000000001";
constexpr auto kEntry = "e0000000-0000-4000-8000-000000000001";
// No statement here inserts this id, so it stands for a row that does not exist.
constexpr auto kGone = "90000000-0000-4000-8000-000000000009";
constexpr auto kEarly = "2026-03-01T08:00:00.000Z";
constexpr auto kLate = "2026-03-01T09:00:00.000Z";

// Merges at the top level, so a nested object in more replaces the whole one in row. An increment
// given its own p_delta of study_seconds has no total_actions left.
Json with(Json row, const Json& more) {
  row.update(more);
  return row;
}

Json progress(const char* time, int stage) {
  return {
      {"user_id", "{owner}"}, {"word_id", "w"}, {"review_stage", stage}, {"client_state_updated_at", time}};
}

// Passing item replaces the default, so an event for a phrase or an entry carries no word_id.
Json event(const char* id, const Json& item = {{"word_id", "w"}}) {
  return with({{"user_id", "{owner}"}, {"event_id", id}, {"mode", "new"}, {"first_attempt_correct", true}},
              item);
}

// The number is padded to twelve digits, so 1 gives an id ending in 000000000001. Equal numbers
// mean the same batch, which is how the tests send a retry.
Json increment(int batch, const Json& more = Json::object()) {
  return with({{"p_batch_id", fmt::format("00000000-0000-4000-8000-{:012}", batch)},
               {"p_study_date", "2026-03-01"},
               {"p_delta", {{"total_actions", 5}}}},
              more);
}

// One time serves as both the event's creation and the state's update, so an answer is early or
// late as a whole. A wrong answer brings a lapse_increment of 1, a right one 0.
Json entry_answer(const char* id, const char* time, bool correct, int stage) {
  const Json state = {{"review_stage", stage}, {"lapse_increment", correct ? 0 : 1}, {"updated_at", time}};
  return {{"p_event_id", id},
          {"p_entry_id", kEntry},
          {"p_session_id", "s"},
          {"p_payload",
           {{"mode", "review"},
            {"first_attempt_correct", correct},
            {"event_created_at", time},
            {"progress", state}}}};
}

class Learning : public ServicesTest {
 protected:
  Learning() {
    // The doubled braces come out of fmt as {owner}, the same placeholder that unformatted
    // statements pass to sql().
    sql(fmt::format(R"(
      INSERT INTO user_wordbooks (id, owner_id, title, created_at, updated_at) VALUES ('{0}', '{{owner}}', 'Mine', '{2}', '{2}');
      INSERT INTO user_vocabulary_entries (id, wordbook_id, normalized_text, created_at) VALUES ('{1}', '{0}', 'zork', '{2}'))",
                    kBook, kEntry, kEarly));
  }

  Json add_to_day(const Json& arguments) { return rpc(owner, "apply_study_daily_increment", arguments).json; }
  Json answer(const Json& arguments) { return rpc(owner, "submit_user_vocabulary_answer", arguments).json; }
  Reply send_batch(const std::vector<Json>& rows, const std::vector<Json>& events, const Json& daily) {
    return rpc(owner, "apply_learning_sync_batch",
               {{"p_progress", rows}, {"p_events", events}, {"p_daily", daily}});
  }
};

TEST_F(Learning, OnlyTheLearnerWritesAndSupervisorsRead) {
  const Json own = {{"user_id", "{owner}"}};
  const std::vector<std::pair<std::string, Json>> writable = {
      {"user_word_progress", progress(kEarly, 1)},
      {"user_phrase_progress", with(own, {{"phrase_id", "p"}})},
      {"learning_events", event("e")},
      {"phrase_learning_events", event("e", {{"phrase_id", "p"}})},
      {"study_events",
       with(own, {{"client_event_id", "e"}, {"event_type", "status_change"}, {"occurred_at", kEarly}})},
      {"user_word_marks", with(own, {{"word_id", "w"}})},
      {"user_phrase_marks", with(own, {{"phrase_id", "p"}})},
      {"user_unmatched_marks", with(own, {{"user_entry_id", kEntry}})},
      {"user_settings", own},
  };
  // Nobody may write these directly, not even the learner. Their rows come from answer() and
  // add_to_day() further down.
  const std::vector<std::pair<std::string, Json>> read_only = {
      {"user_unmatched_word_progress", with(own, {{"user_entry_id", kEntry}})},
      {"user_unmatched_learning_events", event("other", {{"user_entry_id", kEntry}})},
      {"study_daily", with(own, {{"study_date", "2026-03-02"}})},
      {"user_wordbook_study_time", with(own, {{"study_date", "2026-03-02"}, {"wordbook_id", kBook}})},
  };
  const Json batch = {
      {"p_progress", {progress(kEarly, 1)}}, {"p_events", Json::array()}, {"p_daily", increment(1)}};
  // The sync batch holds a progress row that names the owner, so other users are refused. The
  // other two bodies name no user and are open to whoever is signed in.
  std::vector<AccessRow> writes = {
      {"POST", "/rest/v1/rpc/apply_learning_sync_batch", batch, {owner}},
      {"POST", "/rest/v1/rpc/apply_study_daily_increment", increment(1), kSignedIn},
      {"POST", "/rest/v1/rpc/submit_user_vocabulary_answer", entry_answer("a", kEarly, true, 1), kSignedIn},
  };
  for (const auto& [table, row] : writable)
    writes.push_back({"POST", "/rest/v1/" + table, row, {owner}, "", kUpsert});
  for (const auto& [table, row] : read_only)
    writes.push_back({"POST", "/rest/v1/" + table, row, {}, "", kUpsert});
  expect_access(*this, writes);

  for (const auto& [table, row] : writable) upsert(owner, table, row);
  // The reads below look for the owner's id in the result, so the read-only tables need rows
  // first. The answer fills the two unmatched tables, the increment fills study_daily, and its
  // p_book_delta fills the study time of the book.
  answer(entry_answer("a", kEarly, true, 1));
  add_to_day(increment(1, {{"p_book_delta", {{kBook, {{"study_seconds", 9}}}}}}));
  sql("INSERT INTO learning_history_resets VALUES ('{owner}', '2020-02-02T00:00:00.000Z')");
  std::vector<AccessRow> reads = {
      {"POST", "/rest/v1/rpc/get_learning_history_reset", {}, {owner}, "2020-02-02"}};
  for (const auto& tables : {writable, read_only}) {
    for (const auto& [table, row] : tables) {
      reads.push_back({"GET", "/rest/v1/" + table, {}, kOwnerAndSupervisors, "{owner}"});
      // An empty list of users expects a refusal for everyone, even on tables the learner may
      // write.
      reads.push_back({"DELETE", "/rest/v1/" + table + "?user_id=eq.{owner}", {}, {}});
    }
  }
  expect_access(*this, reads);
}

TEST_F(Learning, TheLaterStateStaysAndTheLoserCanDownloadIt) {
  upsert(owner, "user_word_progress", progress(kLate, 3));
  // The query below asks for rows strictly newer than this, so the clock has to move before the
  // second write or the row would not be found.
  const auto cursor = to_iso(now());
  advance(1min);
  // This state loses, 08:00 against 09:00, so stage 3 stays. The row's updated_at still moves to
  // the server's time, not to the 2099 sent here, and that lets the losing device fetch the winner
  // through its cursor.
  upsert(owner, "user_word_progress", with(progress(kEarly, 1), {{"updated_at", "2099-01-01T00:00:00Z"}}));

  const auto changed = get(owner, "/rest/v1/user_word_progress?updated_at=gt." + cursor).json;
  ASSERT_EQ(changed.size(), 1U);
  EXPECT_EQ(changed[0]["review_stage"], 3);
  EXPECT_EQ(changed[0]["client_state_updated_at"], kLate);
  EXPECT_EQ(changed[0]["updated_at"], to_iso(now()));

  // For settings updated_at itself decides, so the earlier 10 does not replace 50.
  upsert(owner, "user_settings", {{"user_id", "{owner}"}, {"daily_new_words", 50}, {"updated_at", kLate}});
  upsert(owner, "user_settings", {{"user_id", "{owner}"}, {"daily_new_words", 10}, {"updated_at", kEarly}});
  EXPECT_EQ(db().value("SELECT daily_new_words FROM user_settings"), 50);
}

TEST_F(Learning, ADayIsTheSumOfItsBatchesAboveTheirFloors) {
  add_to_day(increment(1, {{"p_snapshot", {{"new_words", 4}, {"target_new", 30}}}}));
  // The first batch left total_actions at 5. The floor lifts that to 8 and the delta adds 5,
  // giving 13. For the book, floor 60 plus 7 gives 67, and the seconds for the unknown book are
  // dropped. new_words does not fall from 4 to 2, while target_new follows the later batch down to
  // 20.
  const auto second =
      increment(2, {{"p_floor", {{"total_actions", 8}}},
                    {"p_snapshot", {{"new_words", 2}, {"target_new", 20}}},
                    {"p_book_floor", {{kBook, {{"study_seconds", 60}}}}},
                    {"p_book_delta", {{kBook, {{"study_seconds", 7}}}, {kGone, {{"study_seconds", 7}}}}}});
  add_to_day(second);
  // The reply to the retry is the one examined, so a batch counted twice would show as 18.
  const auto day = add_to_day(second);
  EXPECT_EQ(day["daily"]["total_actions"], 13);
  EXPECT_EQ(day["daily"]["new_words"], 4);
  EXPECT_EQ(day["daily"]["target_new"], 20);
  EXPECT_EQ(day["book_times"],
            Json::array({{{"wordbook_id", kBook}, {"study_seconds", 67}, {"phrase_study_seconds", 0}}}));
  EXPECT_EQ(
      rpc(owner, "apply_study_daily_increment", increment(3, {{"p_delta", {{"total_actions", -1}}}})).status,
      400);
}

TEST_F(Learning, ABatchFromBeforeTheResetIsNotCounted) {
  sql(fmt::format("INSERT INTO learning_history_resets VALUES ('{{owner}}', '{}')", kLate));
  // A batch has to name the current reset to count. Without one the day stays at 0, naming kLate
  // brings it to 5, and naming the older kEarly leaves it at 5.
  EXPECT_EQ(add_to_day(increment(1))["daily"]["total_actions"], 0);
  EXPECT_EQ(add_to_day(increment(2, {{"p_reset_at", kLate}}))["daily"]["total_actions"], 5);
  EXPECT_EQ(add_to_day(increment(3, {{"p_reset_at", kEarly}}))["daily"]["total_actions"], 5);
}

TEST_F(Learning, ARetriedBatchBringsNewRowsButCountsTheDayOnce) {
  send_batch({progress(kEarly, 1)}, {event("a")}, increment(1));
  // Same batch id, but a later state and one more event. The day stays at 5 instead of 10, while
  // event b and stage 2 are still taken in.
  const auto retry = send_batch({progress(kLate, 2)}, {event("a"), event("b")}, increment(1));
  EXPECT_EQ(retry.json["daily"]["total_actions"], 5);
  EXPECT_EQ(count("learning_events"), 2);
  EXPECT_EQ(count("user_word_progress WHERE review_stage = 2"), 1);
}

TEST_F(Learning, AFailedBatchLeavesNothing) {
  // The text in study_seconds makes the daily part fail, and the valid progress row and event of
  // the same call must go with it. Counts cannot be negative, so a sum of 0 means all three tables
  // are empty.
  const auto reply =
      send_batch({progress(kEarly, 1)}, {event("a")}, increment(1, {{"p_delta", {{"study_seconds", "x"}}}}));
  EXPECT_THAT(reply.body, ::testing::HasSubstr("study_seconds"));
  EXPECT_EQ(count("user_word_progress") + count("learning_events") + count("study_daily_batches"), 0);
}

TEST_F(Learning, MalformedArgumentsAreRefused) {
  const auto good = entry_answer("a", kEarly, true, 1);
  const std::vector<std::pair<std::string, Json>> cases = {
      {"apply_study_daily_increment", increment(1, {{"p_study_date", "2026-02-30"}})},
      {"apply_study_daily_increment", increment(1, {{"p_book_floor", 1}})},
      {"apply_study_daily_increment", increment(1, {{"p_book_delta", {{kBook, 1}}}})},
      {"submit_user_vocabulary_answer", with(good, {{"p_payload", 1}})},
      {"submit_user_vocabulary_answer", with(good, {{"p_payload", {{"first_attempt_correct", true}}}})},
  };
  for (const auto& [name, arguments] : cases) EXPECT_EQ(rpc(owner, name, arguments).status, 400) << arguments;
}

TEST_F(Learning, ADeletedSourceIsNamedForProgressAndDropsAnswers) {
  const Json gone = {{"source_revision_id", kGone}};
  const auto refused = upsert(owner, "user_word_progress", with(progress(kEarly, 1), gone)).json;
  // 23503 is the PostgreSQL code for a foreign key violation. Message and details name the
  // constraint and the key, so a client can tell which source is gone.
  EXPECT_EQ(refused["code"], "23503");
  EXPECT_THAT(refused["message"], ::testing::HasSubstr("user_word_progress_source_revision_id_fkey"));
  EXPECT_THAT(refused["details"],
              ::testing::HasSubstr(fmt::format("Key (source_revision_id)=({}) is not present", kGone)));

  // Events behave differently from progress: the row with the missing source is dropped, the other
  // is stored, and the upload succeeds.
  EXPECT_EQ(upsert(owner, "learning_events", {with(event("a"), gone), event("b")}).status, 201);
  EXPECT_EQ(count("learning_events"), 1);
  EXPECT_EQ(answer(with(entry_answer("c", kEarly, true, 1), {{"p_entry_id", kGone}}))["route"], "unmatched");
  EXPECT_EQ(count("user_unmatched_word_progress"), 0);
}

TEST_F(Learning, EveryEntryAnswerCountsOnceAndTheLatestSchedules) {
  answer(entry_answer("a", kLate, true, 3));
  // Older than the first answer, so stage 3 and the last result stay, yet it still adds to
  // wrong_count and lapse_count. Sending it again adds nothing.
  answer(entry_answer("b", kEarly, false, 0));
  const auto row = answer(entry_answer("b", kEarly, false, 0))["progress"];
  EXPECT_EQ(row["review_stage"], 3);
  EXPECT_EQ(row["last_result"], "correct");
  EXPECT_EQ(row["correct_count"], 1);
  EXPECT_EQ(row["wrong_count"], 1);
  EXPECT_EQ(row["lapse_count"], 1);
}

TEST_F(Learning, AMatchedEntryContinuesAsTheOfficialWord) {
  answer(entry_answer("a", kEarly, true, 1));
  // The match has to come after the first answer, so that there is unmatched progress to carry
  // over. review_count reaches 2 from one answer before the match and one after, with the repeat
  // of b ignored.
  sql("UPDATE user_vocabulary_entries SET matched_word_id = (SELECT id FROM words WHERE normalized_lemma = "
      "'apple')");
  answer(entry_answer("b", kLate, true, 2));
  const auto routed = answer(entry_answer("b", kLate, true, 2));
  EXPECT_EQ(routed["route"], "official_word");
  EXPECT_EQ(routed["progress"]["word_key"], "apple");
  EXPECT_EQ(routed["progress"]["review_count"], 2);
  EXPECT_EQ(db().value("SELECT merged_to_word_id FROM user_unmatched_word_progress"), routed["target_id"]);
  EXPECT_EQ(count("learning_events"), 1);
  // The earlier answer's event stays where it was with merged_at unset; the progress row is what
  // gets linked to the word.
  EXPECT_EQ(count("user_unmatched_learning_events WHERE merged_at IS NULL"), 1);
}

}  // namespace
}  // namespace lumaquill::services
