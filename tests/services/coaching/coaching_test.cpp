/*
 * Drives the word-coaching endpoint, mostly as the linked teacher coaching the owner, then reads
 * the database to see what each call left behind. The fixture keeps the latest session in
 * `context`: `prepare` fills it, `at_question` builds the next request from it, and
 * `answer_and_go_on` answers and advances before replacing it. A test must therefore prepare a
 * session before it uses `question()` or `at_question()`. Where a test calls `act` directly, the
 * context stays as it was, which is how stale and repeated requests are made.
 */
#include "services/coaching/questions.hpp"
#include "services/lexicon/meanings.hpp"
#include "services/support/access_table.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::coaching {
namespace {

using enum Who;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

constexpr auto kFunction = "/functions/v1/word-coaching";

class CoachingTest : public ServicesTest {
 protected:
  static Json body(const char* action, const Json& data) { return {{"action", action}, {"data", data}}; }

  // Takes the data by value, so adding the offset leaves the caller's request unchanged and the
  // same request can be sent again. The offset is 480 minutes, or eight hours, in every request.
  Reply act(const char* action, Json data) {
    data["utcOffsetMinutes"] = 480;
    return send(linked_teacher, "POST", kFunction, body(action, data));
  }

  /// A new request about the book's first words.
  Json about(std::size_t count) {
    // One fresh id serves as both id and operationId. Two calls therefore make two different
    // operations; to repeat an operation, a test must keep the returned request.
    const auto operation = random_uuid();
    // The count may be 0, which gives an empty array, but must not exceed the number of words
    // loaded below, 40 at most.
    const Json word_ids(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(count));
    return {{"id", operation},
            {"operationId", operation},
            {"studentId", id(owner)},
            {"bookId", book},
            {"wordIds", word_ids}};
  }
  // Only wordId follows the index; wordIds still holds the first word, as it comes from
  // `about(1)`.
  Json mark(std::size_t index, bool mastered) {
    auto request = about(1);
    request.update({{"wordId", words[index]}, {"mastered", mastered}});
    return request;
  }
  // The status is not checked, so after a refusal the context holds the body of the error.
  void prepare(std::size_t count) { context = act("prepare", about(count)).json; }

  // This is a reference into `context`, so it must not be kept across a call that assigns a new
  // context.
  Json& question() { return context["state"]["question"]; }
  // Call this only while a question is open: indexing a null question with `[]` would turn it into
  // an object, and a later null check would fail. Each call has a new receiptId, so even a
  // repeated answer arrives under a different receipt.
  Json at_question(bool correct = true) {
    return {{"id", context["id"]},
            {"questionId", question()["id"]},
            {"optionId", correct ? question()["targetWordId"] : question()["distractorWordIds"][0]},
            {"receiptId", random_uuid()},
            {"elapsedMs", 2000}};
  }
  // The reply to the answer is not stored, so `at_question()` still names the answered question
  // when advancing. A failed ASSERT leaves this helper only; the calling test runs on.
  void answer_and_go_on(bool correct = true) {
    ASSERT_EQ(act("answer", at_question(correct)).status, 200);
    context = act("advance", at_question()).json;
  }

  Json progress(std::size_t index) {
    return db().row("SELECT * FROM user_word_progress WHERE word_id = ?1", {words[index]});
  }
  // The latest study day comes first, so once a test has moved the clock on and studied again,
  // this reads the new day.
  Json day(const char* columns) {
    return db().value(fmt::format(
        R"(SELECT json_array({}) AS "day:json" FROM study_daily ORDER BY study_date DESC)", columns));
  }

  std::string book = db().value("SELECT id FROM wordbooks WHERE code = 'zhongkao'");
  // The inner query sorts by source_order before the ids are gathered, so `words[0]` is the book's
  // first word, and the tests can tell by index which word is asked.
  Json words = db().value(R"(SELECT json_group_array(word_id) AS "ids:json" FROM (
    SELECT word_id FROM wordbook_learning_items WHERE wordbook_code = 'zhongkao' ORDER BY source_order LIMIT 40))");
  Json context;
};

TEST_F(CoachingTest, OnlyTheStudentsTeacherAndAnAdministratorCoach) {
  prepare(2);
  const std::set<Who> supervisors = {linked_teacher, admin};
  const auto row = [&](const char* action, const Json& data, const std::set<Who>& allowed,
                       const Json& reveals = "") {
    return AccessRow{"POST", kFunction, body(action, data), allowed, reveals};
  };
  // The teacher names themselves as the student. Nobody is allowed this, not even the
  // administrator.
  auto of_oneself = about(1);
  of_oneself["studentId"] = id(linked_teacher);
  // An administrator shares the calls about a student or a book, but not those within the session,
  // which belong to the teacher who prepared it. The last row checks that the session's id cannot
  // be read from its table by anyone.
  expect_access(*this, {row("overview", Json::object(), supervisors, id(owner)),
                        row("book", about(1), supervisors, "masteredIds"),
                        row("prepare", about(1), supervisors),
                        row("paper", about(1), supervisors),
                        row("paper", of_oneself, {}),
                        row("master", mark(0, true), supervisors),
                        row("get", at_question(), {linked_teacher}, question()["id"]),
                        row("answer", at_question(), {linked_teacher}),
                        {"GET", "/rest/v1/coaching_sessions", nullptr, {}, context["id"]}});
  // Advancing needs an answered question, so one is answered before the second table is checked.
  act("answer", at_question(false));
  expect_access(*this, {row("detail", at_question(), {linked_teacher}),
                        row("advance", at_question(), {linked_teacher})});

  // The link is checked on each call and not just when the session is prepared: without it, the
  // teacher loses a session already under way.
  sql("DELETE FROM teacher_student_assignments");
  EXPECT_EQ(act("advance", at_question()).status, 403);
}

TEST_F(CoachingTest, ASessionTeachesEveryPassAndCountsInTheStudentsDay) {
  prepare(3);
  answer_and_go_on(false);
  EXPECT_EQ(context["state"]["previousId"], words[0]);
  EXPECT_EQ(act("book", about(1)).json["active"],
            Json({{"id", context["id"]}, {"bookId", book}, {"count", 3}}));
  while (!question().is_null()) answer_and_go_on();

  EXPECT_EQ(context["state"]["session"]["completedTaskItemIds"].size(), 3);
  EXPECT_EQ(act("book", about(1)).json["active"], nullptr);
  EXPECT_EQ(count("user_word_progress WHERE user_id = '{owner}' AND mastery_stage = 'consolidating'"), 3);
  EXPECT_EQ(count("learning_events WHERE user_id = '{owner}' AND mode = 'new'"), 10);
  // Three words with three correct answers each make 9, and the wrong first answer makes 10
  // actions. The time is 4 seconds for each action, so 40, although each request reports 2000 ms.
  EXPECT_THAT(day("new_words, total_actions, correct_answers, wrong_answers, study_seconds"),
              ElementsAre(3, 10, 9, 1, 40));
  // The doubled braces come out of `fmt::format` as `{owner}`, the placeholder that `count` fills
  // in.
  for (const auto* table : {"user_word_progress", "learning_events", "study_daily"})
    EXPECT_EQ(count(fmt::format("{} WHERE user_id <> '{{owner}}'", table)), 0);
}

TEST_F(CoachingTest, WhatIsSentTwiceHappensOnce) {
  // Ten words leave enough other items in the queue for the retry to be placed at its full
  // distance.
  const auto request = about(10);
  context = act("prepare", request).json;
  EXPECT_EQ(act("prepare", request).json, context);
  EXPECT_EQ(act("advance", at_question()).json["code"], "ANSWER_REQUIRED");

  const auto answered = act("answer", at_question(false)).json;
  EXPECT_EQ(answered["state"]["phase"], "FEEDBACK");
  const auto& queue = answered["state"]["session"]["queue"];
  const auto retry =
      std::find_if(queue.begin(), queue.end(), [](const Json& item) { return item["attempt"] == 2; });
  // Taking one off leaves out the item at the front of the queue, so a retry at index 4 has 3
  // items before its turn. From 3 to 5 are allowed.
  EXPECT_THAT(retry - queue.begin() - 1, ::testing::AllOf(::testing::Ge(3), ::testing::Le(5)));
  // The first answer stands: a second one, now correct and with another receipt, gets the same
  // reply as the wrong one.
  EXPECT_EQ(act("answer", at_question(true)).json, answered);

  const auto next = act("advance", at_question()).json;
  EXPECT_EQ(act("advance", at_question()).json, next);
  // `context` was not replaced after advancing, so this answers the question already left behind.
  // The refusal carries the current context, from which a caller can go on.
  const auto late = act("answer", at_question());
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(late.json["context"], next);
  EXPECT_THAT(day("total_actions, study_seconds"), ElementsAre(1, 4));

  const auto mastering = mark(20, true);
  act("master", mastering);
  act("master", mark(20, false));
  // The first request is repeated after a later one cleared its mark. An operation already carried
  // out must not set the mark again.
  EXPECT_EQ(act("master", mastering).json["masteredIds"], Json::array());
}

TEST_F(CoachingTest, RefusesWhatDoesNotFit) {
  prepare(2);
  const auto with = [](Json data, const Json& changes) {
    data.update(changes);
    return data;
  };
  // Its operationId is used up by marking a word as mastered, so the same id sent below with
  // another action is a conflict.
  const auto recorded = about(1);
  act("master", with(recorded, {{"wordId", words[5]}, {"mastered", true}}));
  // Nearly every row is a fitting request with one thing changed. `words[5]` was mastered just
  // above, so a session of that word alone has nothing to teach and gives 422, unlike an unknown
  // word, which gives 400.
  const std::tuple<const char*, Json, int> cases[] = {
      {"prepare", about(0), 400},
      {"prepare", with(about(1), {{"wordIds", {random_uuid()}}}), 400},
      {"prepare", with(about(1), {{"bookId", random_uuid()}}), 404},
      {"prepare", with(about(1), {{"id", context["id"]}}), 409},
      {"prepare", with(about(1), {{"wordIds", {words[5]}}}), 422},
      {"paper", recorded, 409},
      {"answer", with(at_question(), {{"optionId", random_uuid()}}), 400},
      {"erase", about(1), 400}};
  for (const auto& [action, data, status] : cases)
    EXPECT_EQ(act(action, data).status, status) << action << data;
  EXPECT_EQ(count("learning_events"), 0);

  // Called through `act`, not `prepare`, so that `context` keeps naming the first session, which
  // this one replaces.
  act("prepare", about(3));
  EXPECT_EQ(act("answer", at_question()).json["code"], "SESSION_REPLACED");
}

TEST_F(CoachingTest, ASessionFollowsWhatHappenedElsewhere) {
  prepare(4);
  act("paper", about(1));
  act("master", mark(1, true));
  // The stage of 3 is a value to recognise: if the refused answer below still wrote progress, it
  // would not survive.
  sql("UPDATE user_word_progress SET review_stage = 3 WHERE day0_pass3_completed");

  const auto overtaken = act("answer", at_question());
  EXPECT_EQ(overtaken.status, 409);
  EXPECT_EQ(progress(0)["review_stage"], 3);
  context = overtaken.json["context"];
  // The words at 0 and 1 were dealt with outside the session, so the fresh context moves on to the
  // third word.
  EXPECT_EQ(question()["targetWordId"], words[2]);
  EXPECT_EQ(context["state"]["session"]["taskItemIds"].size(), 3);
  answer_and_go_on();
}

TEST_F(CoachingTest, PaperEndsInitialLearningAndALearntWordIsReviewed) {
  act("master", mark(2, true));
  act("paper", about(3));
  act("paper", about(3));
  EXPECT_EQ(progress(2)["first_studied_at"], nullptr);
  // Two of the three words count as new, because the third was already mastered. Sending the paper
  // again adds nothing, and work on paper is no action.
  EXPECT_THAT(day("new_words, total_actions"), ElementsAre(2, 0));

  const auto first_mode = [&] {
    prepare(1);
    return context["state"]["session"]["queue"][0]["mode"];
  };
  // On the day of the paper the word is asked as weak; a day later the same word is due for
  // review.
  EXPECT_EQ(first_mode(), "weak");
  advance(24h);
  EXPECT_EQ(first_mode(), "review");
  answer_and_go_on(false);
  answer_and_go_on();
  answer_and_go_on();
  EXPECT_EQ(question(), nullptr);
  EXPECT_THAT(day("new_words, reviewed_words, total_actions"), ElementsAre(0, 1, 3));
}

TEST_F(CoachingTest, ClearingAMarkRestoresTheProgressEvenIfTheStudentsClockIsAhead) {
  prepare(1);
  answer_and_go_on(false);
  // The stored time lies far ahead of the server's clock, so a change stamped with the server's
  // time would look older than the record it changes.
  sql("UPDATE user_word_progress SET client_state_updated_at = '2999-01-01T00:00:00.000Z'");
  auto before = progress(0);

  act("master", mark(0, true));
  act("master", mark(0, true));
  EXPECT_EQ(progress(0)["mastery_stage"], "mastered");
  act("master", mark(0, false));
  // Each real change goes 1 ms past the stored time: marking gives .001 and clearing gives .002.
  // The second marking changed nothing, or this would be .003.
  before["client_state_updated_at"] = "2999-01-01T00:00:00.002Z";
  EXPECT_EQ(progress(0), before);
}

TEST_F(CoachingTest, QuestionsHaveFourOptionsOfWhichOneIsRight) {
  for (const auto& word_id : words) {
    const auto made = make_question(db(), book, queue_item(word_id, {.pass = 3}));
    ASSERT_EQ(made["options"].size(), 4) << made;
    for (const auto& option : made["options"]) {
      EXPECT_EQ(option["label"], option["word"]);
      // Compares two truths, so it fails both when a wrong option could also fit the prompt and
      // when the target does not fit it.
      EXPECT_EQ(
          may_mean_the_same(option["meaningLabel"].get<std::string>(), made["prompt"].get<std::string>()),
          option["wordId"] == word_id)
          << made;
    }
  }
}

}  // namespace
}  // namespace lumaquill::services::coaching
