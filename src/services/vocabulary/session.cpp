/*
 * Runs a vocabulary test from its first question to its stored result. The database holds the
 * truth: a Session caches its session row and its latest item, and each change writes to the
 * tables and then reads both again. A test starts with one question; answering scores it and stops
 * its clock, and then either the next question is added or, after the last one, the result is
 * computed and stored. Time is kept per question as banked milliseconds plus the moment the clock
 * was last started, so pauses do not count.
 */
#include "services/vocabulary/session.hpp"

#include <algorithm>

#include "services/core/refusal.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::vocabulary {
namespace {

/// Before this many answers the range is too wide to be worth showing.
constexpr std::size_t kAnswersForRange = 8;
/// The share of a level's words that counts as mastering it.
constexpr double kMastery = 0.8;
// Indexed by the numeric value of `Form` in Session::start, so the order must follow that enum.
constexpr std::array kFormNames = {"adaptive", "stratified", "levels"};

// One correct target is enough for "right". Wrong and not attempted both lower the estimate, but
// only wrong answers raise the guessing rate that it assumes.
Outcome outcome_of(const Json& item) {
  if (item["correct_count"] > 0) return Outcome::right;
  return item["response_type"] == "answered" ? Outcome::wrong : Outcome::not_attempted;
}

// A question still waiting for its answer is left out, both from the answers and from the used
// words.
History history_of(Database& db, const std::string& session_id) {
  History history;
  const auto items = db.rows(R"(
    SELECT difficulty, words, response_type, correct_count FROM vocabulary_test_items
    WHERE session_id = ?1 AND response_type IS NOT NULL)",
                             {session_id});
  for (const auto& item : items) {
    history.answers.push_back({item["difficulty"], outcome_of(item)});
    for (const auto& word : item["words"]) history.used_words.push_back(word);
  }
  return history;
}

void add_question(Call& call, const std::string& session_id, const TestType& type) {
  Random random(std::random_device{}());
  const auto history = history_of(call.db, session_id);
  const auto question = next_question(call.db, type, history, random);
  // The position is the number of answered questions plus one, so the previous question must be
  // answered before another is added. The clock runs from the moment of insertion.
  call.db.execute(R"(
    INSERT INTO vocabulary_test_items (session_id, position, id, difficulty, words, shown, solution, running_since)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))",
                  {session_id, history.answers.size() + 1, random_uuid(), question.difficulty, question.words,
                   question.shown, question.solution, call.now_iso()});
}

// Reads the history afresh, so the last answer must be stored before this is called.
void store_size(Database& db, const std::string& session_id, const TestType& type) {
  const auto result = estimate(history_of(db, session_id).answers, bands_of(db, type.pool));
  db.execute(R"(
    UPDATE vocabulary_test_sessions SET estimated_vocabulary_size = ?2, estimate_lower = ?3, estimate_upper = ?4
    WHERE id = ?1)",
             {session_id, result.size, result.lower, result.upper});
}

/// A level counts only when every easier one does.
void store_levels(Database& db, const std::string& session_id) {
  const auto levels = db.rows(R"(
    SELECT difficulty AS level, sum(correct_count) AS correct, sum(json_array_length(shown, '$.targets')) AS total
    FROM vocabulary_test_items WHERE session_id = ?1 GROUP BY 1 ORDER BY 1)",
                              {session_id});
  Json scores;
  int highest = 0;
  for (const auto& row : levels) {
    const int level = row["level"];
    scores[std::to_string(level)] = {{"correct", row["correct"]}, {"total", row["total"]}};
    // With 6 targets the bar is 4.8, so 5 correct are enough and 4 are not.
    const bool mastered = row["correct"].get<double>() >= kMastery * row["total"].get<double>();
    // Relies on the rows being sorted by level. If the first and third levels are mastered but not
    // the second, the result stays at the first.
    if (mastered && level == highest + kLevelWords) highest = level;
  }
  db.execute(
      "UPDATE vocabulary_test_sessions SET scores_by_level = ?2, highest_mastered_level = ?3 WHERE id = ?1",
      {session_id, scores, highest});
}

Json running_range(Database& db, const std::string& session_id, const TestType& type) {
  const auto answers = history_of(db, session_id).answers;
  if (answers.size() < kAnswersForRange) return nullptr;
  const auto range = estimate(answers, bands_of(db, type.pool));
  return {{"lower", range.lower}, {"upper", range.upper}};
}

}  // namespace

const TestType& test_type_named(std::string_view name) {
  const auto* type = std::ranges::find(kTestTypes, name, &TestType::name);
  // An unknown name never yields a type. The reference returned below points into kTestTypes,
  // which lets Session::read keep its address.
  if (type == kTestTypes.end()) throw bad_request("测试类型无效");
  return *type;
}

Json current_dataset(Database& db) {
  // The lexicon is a database attached under that name. When it is absent, null comes back in
  // place of a version: a new test is refused, and an active one that has a version counts as
  // outdated.
  if (!db.exists("SELECT 1 FROM pragma_database_list WHERE name = 'lexicon'")) return nullptr;
  return db.value("SELECT content_version FROM vocab_content_status");
}

Session Session::start(Call& call, const TestType& type) {
  const auto dataset = current_dataset(call.db);
  // Checked before the delete below, so a learner keeps the active test when no new one can be
  // started.
  if (dataset.is_null()) throw Refusal(503, "BANK_NOT_READY", "题库暂不可用");
  const auto id = random_uuid();
  // A learner has at most one active test of a type. Completed tests stay, and the id of a
  // replaced one leads to the not-found error in read().
  call.db.execute(
      "DELETE FROM vocabulary_test_sessions WHERE user_id = ?1 AND test_type = ?2 AND status = 'active'",
      {call.caller.id, type.name});
  call.db.execute(R"(
    INSERT INTO vocabulary_test_sessions (id, user_id, test_type, algorithm_version, dataset_version,
                                          translation_version, test_form, item_count, started_at, created_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?5, ?6, ?7, ?8, ?8))",
                  {id, call.caller.id, type.name, type.algorithm_version(), dataset,
                   kFormNames.at(static_cast<std::size_t>(type.form)), type.questions, call.now_iso()});
  // Must follow the insert of the session and precede the return, as the constructor loads the
  // latest question.
  add_question(call, id, type);
  return {call, id};
}

Session::Session(Call& call, const std::string& id) : call_(&call), id_(id) {
  read();
}

void Session::read() {
  auto& db = call_->db;
  // The caller's id is part of the search, so someone else's test looks the same as one that does
  // not exist.
  session_ = db.row("SELECT * FROM vocabulary_test_sessions WHERE id = ?1 AND user_id = ?2",
                    {id_, call_->caller.id});
  if (session_.is_null()) throw not_found("测试不存在或已重新开始");
  item_ = db.row("SELECT * FROM vocabulary_test_items WHERE session_id = ?1 ORDER BY position DESC", {id_});
  type_ = &test_type_named(session_["test_type"].get<std::string>());
}

// A completed test is never outdated: its result stands for the versions it was taken with.
bool Session::is_outdated() const {
  return !is_completed() && (session_["dataset_version"] != current_dataset(call_->db) ||
                             session_["algorithm_version"] != type_->algorithm_version());
}

// True only for the question directly before the current one: at position 5, that is the item at
// position 4.
bool Session::has_just_left(std::string_view item_id) const {
  return call_->db.exists(
      "SELECT 1 FROM vocabulary_test_items WHERE session_id = ?1 AND id = ?2 AND position = ?3 - 1",
      {id_, item_id, item_["position"]});
}

Milliseconds Session::measured_time() const {
  if (!is_running()) return banked_time();
  const auto since = parse_iso(item_["running_since"].get<std::string>()).value();
  // With 4 s banked and the clock started 3 s ago this gives 7 s. A start time in the future adds
  // nothing instead of taking time away.
  return banked_time() + std::max(call_->now - since, Milliseconds::zero());
}

// `used` replaces the banked time and is not added to it, so it must be the question's whole time
// so far. It is capped at the limit, and a null start time marks the clock as stopped.
void Session::set_clock(Milliseconds used, bool running) {
  call_->db.execute(
      "UPDATE vocabulary_test_items SET active_ms = ?2, running_since = ?3 WHERE id = ?1",
      {item_["id"], std::min(used, type_->time_limit()).count(), running ? Json(call_->now_iso()) : Json()});
  read();
}

void Session::set_choices(const Json& choices) {
  call_->db.execute("UPDATE vocabulary_test_items SET choices = ?2 WHERE id = ?1", {item_["id"], choices});
  read();
}

// Scores the choices already stored with the item, so set_choices has to come first.
void Session::answer(std::string_view response_type, Milliseconds used) {
  int correct = 0;
  for (const auto& [target, right] : item_["solution"].items()) {
    if (member(choices(), target) == right["option"]) ++correct;
  }
  call_->db.execute("UPDATE vocabulary_test_items SET response_type = ?2, correct_count = ?3 WHERE id = ?1",
                    {item_["id"], response_type, correct});
  // Reads the rows again as well, so the response type written above is visible from here on.
  set_clock(used, false);
  if (item_["position"] == session_["item_count"]) complete();
}

void Session::complete() {
  // The added 500 rounds to the nearest second: 12,499 ms become 12 and 12,500 ms become 13.
  call_->db.execute(R"(
    UPDATE vocabulary_test_sessions SET status = 'completed', completed_at = ?2,
      (correct_count, duration_seconds) =
        (SELECT sum(correct_count), (sum(active_ms) + 500) / 1000 FROM vocabulary_test_items WHERE session_id = ?1)
    WHERE id = ?1)",
                    {id_, call_->now_iso()});
  if (type_->measures_size()) {
    store_size(call_->db, id_, *type_);
  } else {
    store_levels(call_->db, id_);
  }
  // Has to come after the size or levels are stored, because completion() takes them from the
  // cached row.
  read();
}

// Call this only once the current question is answered; until then the new one would get the same
// position.
void Session::ask_next() {
  add_question(*call_, id_, *type_);
  read();
}

// One entry per target: a question about a single word has one, a group has three.
Json Session::feedback() const {
  Json answers = Json::array();
  for (const auto& [target, right] : item_["solution"].items()) {
    const auto& chosen = member(choices(), target);
    answers.push_back({{"targetId", target},
                       {"selectedOption", chosen},
                       {"correctOption", right["option"]},
                       {"correctText", right["text"]},
                       {"isCorrect", chosen == right["option"]},
                       {"responseType", item_["response_type"]}});
  }
  return {{"itemId", item_["id"]}, {"answers", answers}};
}

Json Session::state() const {
  const auto used = std::min(measured_time(), type_->time_limit());
  // Earlier questions only; the current one is added from the live clock and would otherwise be
  // counted twice.
  const auto earlier = call_->db.value(
      "SELECT coalesce(sum(active_ms), 0) FROM vocabulary_test_items WHERE session_id = ?1 AND position < ?2",
      {id_, item_["position"]});
  // The start and deadline are worked back from the time used, not from when the question was
  // first shown. With a limit of 30 s and 10 s used, the start lies 10 s in the past and the
  // deadline 20 s ahead, however long the pause was. While the clock is stopped both move along
  // with the server's time.
  Json state = {{"sessionId", id_},
                {"testType", type_->name},
                {"testForm", session_["test_form"]},
                {"algorithmVersion", session_["algorithm_version"]},
                {"position", item_["position"]},
                {"total", session_["item_count"]},
                {"startedAt", session_["started_at"]},
                {"serverNow", call_->now_iso()},
                {"positionStartedAt", to_iso(call_->now - used)},
                {"deadlineAt", to_iso(call_->now - used + type_->time_limit())},
                {"questionActiveMs", used.count()},
                {"elapsedActiveMs", earlier.get<std::int64_t>() + used.count()},
                {"paused", !is_running() && !is_answered()},
                {"completed", false},
                {"item", shown()}};
  state["item"]["id"] = item_["id"];
  if (type_->measures_size()) {
    const auto& right = item_["solution"][kWordTarget];
    state["interactionVersion"] = "instant-v1";
    state["assessmentVersion"] = "curriculum-v8.1";
    state["runningRange"] = running_range(call_->db, id_, *type_);
    state["preparedFeedback"] = {
        {"itemId", item_["id"]}, {"correctOption", right["option"]}, {"correctText", right["text"]}};
  } else {
    state["item"]["matches"] = choices();
  }
  if (is_answered()) state["feedback"] = feedback();
  // Overwrites the `completed` flag set to false above and adds the result.
  if (is_completed()) state.update(completion());
  return state;
}

// A test stores either an estimated size with its range or a highest mastered level, depending on
// its type. The fields of the other kind are passed on as the row has them.
Json Session::completion() const {
  const Json result = {{"sessionId", id_},
                       {"testType", type_->name},
                       {"testForm", session_["test_form"]},
                       {"algorithmVersion", session_["algorithm_version"]},
                       {"datasetVersion", session_["dataset_version"]},
                       {"estimatedVocabularySize", session_["estimated_vocabulary_size"]},
                       {"estimateLower", session_["estimate_lower"]},
                       {"estimateUpper", session_["estimate_upper"]},
                       {"highestMasteredLevel", session_["highest_mastered_level"]},
                       {"durationSeconds", session_["duration_seconds"]},
                       {"completedAt", session_["completed_at"]}};
  return {{"sessionId", id_}, {"testType", type_->name}, {"completed", true}, {"result", result}};
}

}  // namespace lumaquill::services::vocabulary
