/*
 * Tests review rounds over a book's items and saved checkpoints of audio training. A round is
 * prepared first, and its id from the reply goes into the answers that follow; the state of an
 * item is then read back by its content key. Ordinary reviews go straight into the event tables,
 * because rounds must take them into account too. Times are seconds counted from the test clock,
 * so advancing it decides what lies before a restart.
 */
#include "services/core/files.hpp"
#include "services/support/access_table.hpp"
#include "services/support/wordbooks.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

using enum Who;

const std::string kRpc = "/rest/v1/rpc/";

class Practice : public ServicesTest {
 protected:
  // Each call proposes a new round id, but the server may answer with a round already open for the
  // scope. Tests take the id from the reply for that reason.
  static Json round_request(const Json& items, bool restart = false, const std::string& scope = "word:book") {
    return {{"p_scope_key", scope},
            {"p_book_title", "词书"},
            {"p_items", items},
            {"p_round_id", random_uuid()},
            {"p_restart", restart}};
  }

  Json prepare(const Json& request) { return rpc(owner, "prepare_book_review_round", request).json; }

  // The event id is new on each call, so a test that wants a retry has to keep the returned batch.
  Json answers(const Json& round_id, const std::string& key, bool correct, int second = 1) {
    const Json answer = {{"event_id", random_uuid()},
                         {"round_id", round_id},
                         {"content_key", key},
                         {"correct", correct},
                         {"occurred_at", at(second)}};
    return {{"p_answers", Json::array({answer})}};
  }

  /// An ordinary review of a word or a phrase.
  void review(const std::string& type, const std::string& item, bool correct, int second = 1) {
    // Table and column names cannot be bound as parameters, so fmt fills them in: word gives
    // learning_events and word_id. The values are bound, and ?5 serves as both creation and update
    // time.
    db().execute(fmt::format(R"(
      INSERT INTO {} (event_id, user_id, {}_id, mode, first_attempt_correct, created_at, updated_at)
      VALUES (?1, ?2, ?3, 'review', ?4, ?5, ?5))",
                             type == "word" ? "learning_events" : "phrase_learning_events", type),
                 {random_uuid(), id(owner), item, correct, at(second)});
  }

  Json state_of(const std::string& key) {
    // at(0) throws when no state exists, so a missing row fails the test.
    return get(owner, "/rest/v1/book_review_item_states?content_key=eq." + key).json.at(0);
  }

  static Json checkpoint(int revision, const std::string& text) {
    return {{"p_kind", "dictation"}, {"p_payload", {{"answer", text}}}, {"p_expected_revision", revision}};
  }

 private:
  std::string at(int second) { return to_iso(now() + std::chrono::seconds(second)); }
};

TEST_F(Practice, AnswersAreReplayedAsOnThePageAndCountOnce) {
  for (const auto& row : Json::parse(read_whole_file("tests/support/book-review-cases.json").value())) {
    SCOPED_TRACE(row["name"].get<std::string>());
    // The cases share one scope and therefore one user's round, so a new word keeps their states
    // apart.
    const auto word = random_uuid();
    const auto round_id = prepare(round_request(Json::array({"word:" + word})))["round"]["id"];
    // An answer in the file is a list of source, second and correctness. A normal one is an
    // ordinary review, the others go through the round.
    for (const auto& answer : row["answers"]) {
      if (answer[0] == "normal") {
        review("word", word, answer[2], answer[1]);
        continue;
      }
      const auto batch = answers(round_id, "word:" + word, answer[2], answer[1]);
      ASSERT_EQ(rpc(owner, "submit_book_review_answers", batch).status, 200);
      // The same batch again still succeeds but accepts 0 answers.
      EXPECT_EQ(rpc(owner, "submit_book_review_answers", batch).json["accepted"], 0);
    }
    const auto state = state_of("word:" + word);
    for (const auto* field : {"completed", "needs_relearn", "correct_streak"}) {
      EXPECT_EQ(state[field], row[field]) << field;
    }
  }
}

TEST_F(Practice, ARoundFollowsMarksReviewsAndTheBookUntilItIsRestarted) {
  const Json items = {"word:mastered", "phrase:reviewed", "word:voided", "word:removed"};
  const auto round_id = prepare(round_request(items))["round"]["id"];
  // Prepares a different fate for each item: one marked as mastered, one reviewed, one with its
  // review voided, and one answered but missing from the next request.
  sql("INSERT INTO user_word_marks (user_id, word_id, is_mastered_override, updated_at) "
      "VALUES ('{owner}', 'mastered', 1, '2026-01-01T00:00:00.000Z')");
  review("phrase", "reviewed", true);
  review("word", "voided", true);
  // Touches the word review alone, since the phrase review is in phrase_learning_events.
  sql("UPDATE learning_events SET voided_at = created_at");
  rpc(owner, "submit_book_review_answers", answers(round_id, "word:removed", true));

  // The same scope without a restart continues the first round. Two overrides come back, for the
  // mastered and the reviewed item, as a voided review does not count.
  const auto again = prepare(round_request({"word:mastered", "phrase:reviewed", "word:voided"}));
  EXPECT_EQ(again["round"]["id"], round_id);
  ASSERT_EQ(again["item_overrides"].size(), 2);
  EXPECT_EQ(again["item_overrides"][0]["excluded"], true);
  EXPECT_EQ(again["item_overrides"][1]["answer_events"][0]["source"], "normal");
  EXPECT_EQ(state_of("word:removed")["is_present"], false);

  // The reviews are dated one second ahead. Two seconds later they lie before the restarted round,
  // so the mark is the one override left.
  advance(std::chrono::seconds(2));
  const auto restart = round_request(items, true);
  prepare(restart);
  // Repeating the restart finds the round it already made instead of starting another.
  const auto repeated = prepare(restart);
  EXPECT_EQ(repeated["round"]["id"], restart["p_round_id"]);
  EXPECT_EQ(repeated["item_overrides"].size(), 1);
  EXPECT_EQ(rpc(owner, "prepare_book_review_round", round_request(Json::array({7}))).status, 400);
}

TEST_F(Practice, ARoundGoesWithItsOwnBookAndItsLateAnswersAreDropped) {
  const auto book = create_wordbook(*this, owner);
  // The scope names the wordbook and its revision, which ties the round to the book: deleting the
  // book removes the round. Answers still on their way then get 200, not an error.
  const auto scope = "user:" + book.id + ":" + book.revision_id;
  const auto round_id = prepare(round_request(Json::array({"word:a"}), false, scope))["round"]["id"];
  send(owner, "POST", "/v1/user-wordbooks/" + book.id + "/delete", Json::object());
  EXPECT_EQ(count("book_review_rounds"), 0);
  EXPECT_EQ(rpc(owner, "submit_book_review_answers", answers(round_id, "word:a", true)).status, 200);
}

TEST_F(Practice, ACheckpointIsSavedOnlyOnTheRevisionItWasBasedOn) {
  EXPECT_EQ(rpc(owner, "save_audio_training_progress", checkpoint(0, "first")).json[0]["revision"], 1);
  // Revision 1 is stored, so one value is behind and one is ahead. Both are refused and the first
  // text stays.
  for (const int stale : {0, 2}) {
    EXPECT_EQ(rpc(owner, "save_audio_training_progress", checkpoint(stale, "stale")).status, 409);
  }
  EXPECT_EQ(get(owner, "/rest/v1/audio_training_progress").json[0]["payload"]["answer"], "first");
}

TEST_F(Practice, RoundsAndCheckpointsAreTheirOwnersAlone) {
  const auto request = round_request(Json::array({"word:secret"}));
  const auto round_id = prepare(request)["round"]["id"].get<std::string>();
  rpc(owner, "save_audio_training_progress", checkpoint(0, "secret"));
  // Changing or deleting rows directly is refused even to the owner. The checkpoint is based on
  // revision 1, which is what the owner has stored.
  expect_access(
      *this,
      {
          {"GET", "/rest/v1/book_review_rounds", {}, {owner}, round_id},
          {"GET", "/rest/v1/book_review_item_states", {}, {owner}, "secret"},
          {"GET", "/rest/v1/audio_training_progress", {}, {owner}, "secret"},
          {"PATCH", "/rest/v1/audio_training_progress?kind=eq.dictation", {{"revision", 9}}, {}},
          {"DELETE", "/rest/v1/book_review_rounds?id=eq." + round_id, {}, {}},
          {"POST", kRpc + "prepare_book_review_round", request, {owner}, round_id},
          {"POST", kRpc + "prepare_book_review_round", round_request(Json::array(), true), kSignedIn},
          {"POST", kRpc + "submit_book_review_answers", answers(round_id, "word:secret", true), {owner}},
          {"POST", kRpc + "save_audio_training_progress", checkpoint(1, "next"), {owner}},
      });
}

}  // namespace
}  // namespace lumaquill::services
