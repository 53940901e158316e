/*
 * Takes vocabulary tests as a client would and checks timing, repeated requests, scoring and the
 * size estimate. `start` keeps the reply in `test`, and `request` builds later requests from the
 * session and question found there. The test clock stands in for real waiting, so the time the
 * server measures can be set against the time a client claims. The last test leaves the endpoint
 * aside and feeds simulated learners straight to `next_question` and `estimate`.
 */
#include <algorithm>
#include <cmath>
#include <iostream>

#include "services/support/access_table.hpp"
#include "services/vocabulary/questions.hpp"

namespace lumaquill::services::vocabulary {
namespace {

using enum Who;
using namespace std::chrono_literals;

constexpr auto kFunction = "/functions/v1/vocabulary-reading-test";

class VocabularyTest : public ServicesTest {
 protected:
  // Without `restart`, a test of this type that is still open is continued instead of replaced.
  void start(const char* type = "reading_vst_basic", bool restart = false) {
    test =
        send(owner, "POST", kFunction, {{"action", "start"}, {"testType", type}, {"restart", restart}}).json;
  }

  /// A request about the current question.
  Json request(const char* action, Json fields = Json::object()) {
    // The action and the ids are written last and win over the same names in `fields`.
    fields.update({{"action", action}, {"sessionId", test["sessionId"]}, {"itemId", test["item"]["id"]}});
    return fields;
  }
  Reply act(const char* action, const Json& fields = Json::object()) {
    return send(owner, "POST", kFunction, request(action, fields));
  }

  // The correct option comes with the question itself, in `preparedFeedback`. `active_ms` is only
  // the client's claim, which need not match the test clock.
  Json right_answer(int active_ms) {
    return {{"responseType", "answered"},
            {"selectedOption", test["preparedFeedback"]["correctOption"]},
            {"activeMs", active_ms}};
  }
  // Uses `at`, so a refused request, whose reply has no feedback, throws here instead of passing
  // as a null verdict.
  static Json verdict(const Reply& reply) { return reply.json.at("feedback").at("answers").at(0); }

  // For matching questions the solution is read from the database and reduced to the form a client
  // sends, from target to chosen option.
  Json right_matches() {
    Json matches;
    const auto solution =
        db().value("SELECT solution FROM vocabulary_test_items WHERE id = ?1", {test["item"]["id"]});
    for (const auto& [target, right] : solution.items()) matches[target] = right["option"];
    return matches;
  }

  // Changes only when a test assigns it, not when `act` is called. After an advance it therefore
  // still names the old question, which the tests of repeated requests depend on.
  Json test;
};

TEST_F(VocabularyTest, OnlyItsOwnerReachesATestAndNobodyWritesAResult) {
  start();
  const std::string table = "/rest/v1/vocabulary_test_sessions?user_id=eq.{owner}";
  // The owner may read the session but not alter its result. The table of items is closed to
  // everyone, the owner included, as it holds the solutions; the question is reached only through
  // the function.
  expect_access(*this,
                {{"GET", table, nullptr, {owner}, test["sessionId"]},
                 {"PATCH", table, {{"estimated_vocabulary_size", 20000}}, {}},
                 {"DELETE", table, nullptr, {}},
                 {"GET", "/rest/v1/vocabulary_test_items", nullptr, {}, test["item"]["id"]},
                 {"POST", kFunction, {{"action", "overview"}}, {owner}, test["sessionId"]},
                 {"POST", kFunction, request("resume"), {owner}, test["item"]["id"]},
                 {"POST", kFunction, request("answer", right_answer(0)), {owner}},
                 {"POST", kFunction, {{"action", "start"}, {"testType", "reading_vst_20k"}}, kSignedIn}});
}

TEST_F(VocabularyTest, TheServerDecidesWhenTimeIsUp) {
  // `waited` is what the server's clock measures and `reported` what the client claims. The limit
  // is ten seconds: a claim of 9900 after 10500 ms is accepted as a small delay, but a claim of
  // 1000 after a minute is not.
  const struct {
    std::chrono::milliseconds waited;
    int reported;
    const char* counts_as;
  } cases[] = {{9999ms, 9999, "answered"},
               {10'500ms, 9900, "answered"},
               {10'000ms, 10'000, "timeout"},
               {60s, 1000, "timeout"}};
  for (const auto& [waited, reported, counts_as] : cases) {
    start("reading_vst_basic", true);
    advance(waited);
    const auto answer = verdict(act("answer", right_answer(reported)));
    EXPECT_EQ(answer["responseType"], counts_as) << reported;
    // The chosen option is right each time, so only the timeout can make an answer count as wrong.
    EXPECT_EQ(answer["isCorrect"], answer["responseType"] == "answered");
  }

  start("reading_vst_basic", true);
  advance(9999ms);
  // The claim of 10000 is cut to the 9999 ms that have really passed, so the timeout is refused.
  // One millisecond later it is accepted.
  const auto early = act("answer", {{"responseType", "timeout"}, {"activeMs", 10'000}});
  EXPECT_EQ(early.json["code"], "TIMER_NOT_EXPIRED");
  EXPECT_EQ(early.json["questionActiveMs"], 9999);
  advance(1ms);
  EXPECT_EQ(verdict(act("answer", {{"responseType", "timeout"}}))["responseType"], "timeout");
}

TEST_F(VocabularyTest, TimeAwayIsNotCountedEvenWhenThePauseIsLost) {
  start();
  advance(4s);
  // The pause fixes the time at 4000, and the hour after it adds nothing.
  act("pause", {{"activeMs", 4000}});
  advance(1h);
  EXPECT_EQ(act("resume").json["questionActiveMs"], 4000);
  advance(1h);
  // No pause was sent before this second hour, so the client's 6000 is taken in place of the hour.
  // A later claim of 0 cannot bring the time back down.
  EXPECT_EQ(act("resume", {{"activeMs", 6000}}).json["questionActiveMs"], 6000);
  EXPECT_EQ(act("resume", {{"activeMs", 0}}).json["questionActiveMs"], 6000);
}

TEST_F(VocabularyTest, RepeatedAndStaleRequestsChangeNothing) {
  start();
  // An unanswered question cannot be left behind.
  EXPECT_EQ(act("advance").status, 409);
  act("answer", {{"responseType", "unknown"}});
  // The first answer stands: the right option sent afterwards gets the stored verdict back.
  EXPECT_EQ(verdict(act("answer", right_answer(0)))["isCorrect"], false);

  const auto second = act("advance").json;
  advance(30s);
  // `test` still names the first question, so this repeats the same advance. It must return the
  // same second question with its time at 0, not skip to a third or count the 30 seconds.
  const auto again = act("advance").json;
  EXPECT_EQ(again["item"], second["item"]);
  EXPECT_EQ(again["questionActiveMs"], 0);
  EXPECT_EQ(act("answer", right_answer(0)).json["code"], "ITEM_CHANGED");

  // Starting again without `restart` resumes at the second question, and only the one answer has
  // been stored.
  start();
  EXPECT_EQ(test["item"], second["item"]);
  EXPECT_EQ(count("vocabulary_test_items WHERE response_type IS NOT NULL"), 1);
}

TEST_F(VocabularyTest, AChangedBankRestartsTheTest) {
  start();
  // Makes the stored session look as if it came from another set of questions. Resuming must then
  // open a new session in place of the old one, so the count stays at one.
  sql("UPDATE vocabulary_test_sessions SET dataset_version = 'older'");
  const auto replaced = act("resume").json;
  EXPECT_EQ(replaced["bankReplaced"], true);
  EXPECT_NE(replaced["sessionId"], test["sessionId"]);
  EXPECT_EQ(count("vocabulary_test_sessions"), 1);
}

TEST_F(VocabularyTest, TianjinTestsKeepToTheGaokaoWordsEvenForAPerfectScore) {
  for (const auto* type : {"reading_vst_tianjin", "reading_vst_tianjin_comparison"}) {
    std::set<std::string> asked;
    for (start(type); !test["completed"]; test = act("advance").json) {
      // A word that comes up twice ends the test here, which also keeps the loop from running on
      // if the test never completes.
      ASSERT_TRUE(asked.insert(test["item"]["word"].get<std::string>()).second);
      act("answer", right_answer(0));
    }
    const auto gaokao = "wordbook_learning_items WHERE wordbook_code = 'gaokao'";
    const auto inside = db().value(
        std::string("SELECT count(*) FROM ") + gaokao + " AND lemma IN (SELECT value FROM json_each(?1))",
        {asked});
    // `asked` holds distinct words, so the counts agree only if each of them is in the gaokao
    // book.
    EXPECT_EQ(inside, asked.size());
    // Even with every answer right, the upper bound may pass the size of the book by no more than
    // 5, and the estimate must reach 95 percent of it.
    EXPECT_LE(test["result"]["estimateUpper"], count(gaokao) + 5);
    EXPECT_GE(test["result"]["estimatedVocabularySize"], 0.95 * count(gaokao));
  }
}

TEST_F(VocabularyTest, ALevelCountsOnlyWhenEveryEasierOneDoes) {
  for (start("reading_vlt_foundation"); !test["completed"]; test = act("advance").json) {
    // Only the 3000 level is failed. The harder levels are all answered correctly, yet the highest
    // mastered one must be 2000, because the gap below them stops the count.
    const bool known = test["item"]["level"] != 3000;
    act("answer", known ? Json{{"responseType", "answered"}, {"matches", right_matches()}}
                        : Json{{"responseType", "unknown"}});
  }
  EXPECT_EQ(test["result"]["highestMasteredLevel"], 2000);
  EXPECT_EQ(count("vocabulary_test_sessions WHERE status = 'completed' AND correct_count = 120"), 1);
}

TEST_F(VocabularyTest, ADraftIsKeptAndScoredWhenTimeRunsOut) {
  start("reading_vlt_foundation");
  const auto word = right_matches()["t1"];
  // One option may not be matched to two targets, and this refused draft must not be stored.
  EXPECT_EQ(act("draft", {{"matches", {{"t1", word}, {"t2", word}}}}).status, 400);
  act("draft", {{"matches", {{"t1", word}}}});
  EXPECT_EQ(act("resume").json["item"]["matches"]["t1"], word);
  advance(30s);
  // The timeout carries no matches of its own, so the right verdict can only come from the saved
  // draft.
  EXPECT_EQ(verdict(act("answer", {{"responseType", "timeout"}}))["isCorrect"], true);
}

/// Unlike the learners that the estimate assumes, these know words with a chance that falls in a straight
/// line.
struct Learner {
  int size;
  /// How far to either side of `size` the fall reaches, as a share of it.
  double blur;
  // The chance of choosing an option for an unknown word instead of leaving it out.
  double guesses;

  Outcome meet(int rank, Random& random) const {
    const auto happens = [&](double chance) {
      return std::bernoulli_distribution(std::clamp(chance, 0.0, 1.0))(random);
    };
    // The chance of knowing a word is one half at rank `size`. With a size of 5000 and a blur of
    // 0.3 it is 0.5 + 1500 / 3000 = 1 at rank 3500 and 0 at rank 6500; `happens` clamps what lies
    // beyond. A known word is still answered wrongly in 3 of 100 cases.
    if (happens(0.5 + (size - rank) / (2 * blur * size)))
      return happens(0.03) ? Outcome::wrong : Outcome::right;
    if (!happens(guesses)) return Outcome::not_attempted;
    return happens(1.0 / kChoices) ? Outcome::right : Outcome::wrong;
  }
};

TEST_F(VocabularyTest, FortyQuestionsEstimateSimulatedLearnersWithinAFifth) {
  const auto& type = kTestTypes.front();
  // The fixed seed gives the same learners and questions on each run, so the limits below do not
  // fail by chance.
  Random random(1);
  int previous_highest = 0;
  for (const int size : {2000, 5000, 10'000}) {
    std::vector<int> estimates;
    std::vector<double> errors;
    int covered = 0;
    // Five blurs and three guessing habits make 15 learners for each size.
    for (const double blur : {0.05, 0.3, 0.6, 0.8, 1.0}) {
      for (const double guesses : {0.0, 0.5, 1.0}) {
        History history;
        while (std::ssize(history.answers) < type.questions) {
          // The choice of the next question depends on the history so far, so each answer and the
          // words used must be added before the next call.
          const auto question = next_question(db(), type, history, random);
          history.answers.push_back(
              {question.difficulty, Learner{size, blur, guesses}.meet(question.difficulty, random)});
          std::ranges::copy(question.words, std::back_inserter(history.used_words));
        }
        const auto result = estimate(history.answers, bands_of(db(), type.pool));
        estimates.push_back(result.size);
        errors.push_back(std::abs(result.size - size) / static_cast<double>(size));
        covered += result.lower <= size && size <= result.upper;
      }
    }
    std::ranges::sort(estimates);
    std::ranges::sort(errors);
    // With 15 errors this is the eighth in order. The expectation on `covered` likewise asks for
    // at least 8 of the 15 ranges to contain the true size.
    const double median_error = errors[errors.size() / 2];
    std::cout << size << " words: median error " << median_error << ", in range " << covered << " of "
              << errors.size() << '\n';
    EXPECT_LT(median_error, 0.2);
    EXPECT_GT(covered, std::ssize(errors) / 2);
    // The quartiles, so that one unlucky learner does not decide the order.
    EXPECT_GT(estimates[estimates.size() / 4], previous_highest);
    // Holds the upper quartile for the next, larger size, whose lower quartile must lie above it.
    // With 15 estimates these are the entries at index 11 and index 3.
    previous_highest = estimates[estimates.size() * 3 / 4];
  }
}

}  // namespace
}  // namespace lumaquill::services::vocabulary
