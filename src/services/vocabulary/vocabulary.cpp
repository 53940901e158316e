/*
 * Runs the vocabulary tests behind one POST route: the JSON body names an action, run_action picks
 * the step for it, and the step works on a Session and replies with what the page needs next. The
 * session is built anew for a request, so a test lives in the database between calls. Steps
 * compare the itemId sent with the question the session is at, which tells late or repeated
 * requests from current ones. Time on a question is reckoned from the server's clock and the
 * page's activeMs together.
 */
#include "services/vocabulary/vocabulary.hpp"

#include <algorithm>
#include <map>

#include "services/vocabulary/session.hpp"

namespace lumaquill::services {
namespace {

using namespace vocabulary;

/// How much less than the server's clock the page's may show: the time a question and its answer are under
/// way.
constexpr Milliseconds kNetworkAllowance(3000);
constexpr Range kNameCharacters = {1, 100};
constexpr Range kReportedMs = {0, std::numeric_limits<std::int64_t>::max()};

// No activeMs gives nullopt, which callers answer with the server's own time. A reported zero is
// different: it counts as a report.
std::optional<Milliseconds> reported_time(const Fields& body) {
  if (!body.has("activeMs")) return std::nullopt;
  return Milliseconds(body.integer("activeMs", kReportedMs));
}

/// The page's word is taken within the allowance, and never for less than was used already.
Milliseconds used_time(const Session& session, const Fields& body) {
  const auto reported = reported_time(body);
  if (!reported) return session.measured_time();
  // With 2 s banked, 9 s measured and 4 s reported, the result is max(4, 2, 9 - 3) = 6 s. A report
  // of 7 s would be taken as it is.
  return std::max({*reported, session.banked_time(), session.measured_time() - kNetworkAllowance});
}

// The refusal carries the session's state, so the page can show the question as it now stands
// without asking again.
Refusal conflict(const Session& session, std::string code, const std::string& message) {
  Refusal refusal(409, std::move(code), message);
  refusal.fields = session.state();
  return refusal;
}

void require_current_item(const Session& session, const Fields& body) {
  if (!session.is_at(body.uuid("itemId"))) throw conflict(session, "ITEM_CHANGED", "题目已在其他设备更新");
}

/// A word of the group for each of some targets, and no word twice.
Json checked_matches(const Session& session, const Fields& body) {
  const auto matches = body.object("matches");
  // A copy, because words are struck from it as they are matched; the session's own list stays
  // whole.
  Json unused = session.shown()["words"];
  Json checked = Json::object();
  // Walks the targets shown, not the ids sent, so ids that belong to no target here are ignored
  // and unmatched targets are simply left out of the result.
  for (const auto& target : session.shown()["targets"]) {
    const std::string id = target["id"];
    if (!matches.has(id)) continue;
    // If two targets both name the first word, the first target takes it from the list and the
    // second no longer finds it, which gives a 400. A word that was never shown fails the same
    // way.
    const auto word = std::find(unused.begin(), unused.end(), matches.text(id, kNameCharacters));
    if (word == unused.end()) throw bad_request("每个单词只能匹配一个释义");
    // The word is copied before the erase, which invalidates the iterator.
    checked[id] = *word;
    unused.erase(word);
  }
  return checked;
}

// Both forms give a map from target to choice, so set_choices takes either. A test of size has the
// one target kWordTarget, and "none" is a choice like the four options.
Json chosen_in(const Session& session, const Fields& body) {
  if (!session.type().measures_size()) return checked_matches(session, body);
  return {{kWordTarget, body.one_of("selectedOption", {"a", "b", "c", "d", "none"})}};
}

/// When the pause never arrived, only the page knows at what point the learner left.
Milliseconds time_before_interruption(const Session& session, const Fields& body) {
  const auto reported = reported_time(body);
  if (!reported) return session.measured_time();
  const auto item_id = body.uuid("itemId");
  // The server's clock sets no lower bound here, unlike in used_time. With 4 s banked, 6 s
  // reported and 60 s measured, the learner is charged 6 s; a report of 3 s would give the banked
  // 4 s.
  if (session.is_at(item_id)) return std::max(*reported, session.banked_time());
  // For the question just left, the report tells nothing about the present one, so this one
  // restarts from its banked time. An itemId that is neither falls back to the server's clock.
  return session.has_just_left(item_id) ? session.banked_time() : session.measured_time();
}

// An answered question keeps its clock as it is; only an open one is set running again.
Json resume(Session& session, const Fields& body) {
  if (session.is_completed()) return session.completion();
  if (!session.is_answered()) session.set_clock(time_before_interruption(session, body), true);
  return session.state();
}

// A pause for another question, or for a clock that already stands still, changes nothing. The
// reply tells whether the current question's clock is stopped.
Json pause_clock(Session& session, const Fields& body) {
  if (session.is_at(body.uuid("itemId")) && session.is_running())
    session.set_clock(used_time(session, body), false);
  return {{"paused", !session.is_running()}};
}

Json draft(Session& session, const Fields& body) {
  if (session.type().measures_size()) throw bad_request("该测试没有匹配题");
  if (session.is_at(body.uuid("itemId")) && !session.is_answered()) {
    if (session.measured_time() >= session.type().time_limit()) {
      // Time ran out before this draft came, so its matches are dropped and the ones saved earlier
      // are scored.
      session.answer("timeout", session.measured_time());
    } else {
      session.set_choices(checked_matches(session, body));
    }
  }
  // A draft for a question that was left or answered meanwhile is no error: the page just gets the
  // present state.
  return session.state();
}

/// The first answer stands, so one that is sent again only gets its feedback again.
Json answer(Session& session, const Fields& body) {
  const auto response = body.one_of("responseType", {"answered", "unknown", "timeout"});
  require_current_item(session, body);
  if (session.is_answered()) return session.state();

  const auto limit = session.type().time_limit();
  const auto used = used_time(session, body);
  if (response == "timeout") {
    // While the clock runs, the page's claim cannot end a question early: 9 s measured against a
    // limit of 10 s is refused with a 409, whatever activeMs says.
    const auto elapsed = session.is_running() ? session.measured_time() : used;
    if (elapsed < limit) throw conflict(session, "TIMER_NOT_EXPIRED", "本题尚未超时");
    session.answer(response, limit);
  } else if (used >= limit) {
    // An answer at or past the limit counts as a timeout. Its choices are not saved, so what gets
    // scored is any earlier draft.
    session.answer("timeout", limit);
  } else {
    // Choices are set first because session.answer scores the saved ones. An "unknown" empties
    // them, which also discards drafted matches.
    session.set_choices(response == "answered" ? chosen_in(session, body) : Json::object());
    session.answer(response, used);
  }
  return session.state();
}

// Safe to repeat: once the test has moved on, the same itemId no longer matches the current
// question, so a second request cannot skip one.
Json move_on(Session& session, const Fields& body) {
  if (session.is_completed()) return session.completion();
  const auto item_id = body.uuid("itemId");
  if (session.is_at(item_id)) {
    if (!session.is_answered()) throw conflict(session, "ANSWER_REQUIRED", "请先作答");
    session.ask_next();
  } else if (session.has_just_left(item_id) && !session.is_answered()) {
    // The reply that brought this question was lost, so the time since then was not the learner's.
    session.set_clock(session.banked_time(), true);
  }
  return session.state();
}

// The old test's type is kept, and bankReplaced tells the page that this is a new test and not the
// one it asked about.
Json replace_outdated(Call& call, const Session& session) {
  auto state = Session::start(call, session.type()).state();
  state.update({{"bankReplaced", true}, {"message", "题库已更新，已重新开始测试。"}});
  return state;
}

Json overview(Call& call) {
  // count(response_type) skips nulls, so currentIndex is the number of questions answered: 12
  // answered of 40 gives 12.
  const auto active = call.db.rows(R"(
    SELECT test_type AS testType, id AS sessionId, item_count AS total,
           (SELECT count(response_type) FROM vocabulary_test_items WHERE session_id = tests.id) AS currentIndex
    FROM vocabulary_test_sessions AS tests WHERE user_id = ?1 AND status = 'active' ORDER BY started_at)",
                                   {call.caller.id});
  return {{"ready", !current_dataset(call.db).is_null()}, {"activeSessions", active}};
}

/// Without `restart`, an unfinished test of the type goes on.
Json start(Call& call, const Fields& body) {
  const auto& type = test_type_named(body.text("testType", kNameCharacters));
  const auto active = call.db.value(
      "SELECT id FROM vocabulary_test_sessions WHERE user_id = ?1 AND test_type = ?2 AND status = 'active'",
      {call.caller.id, type.name});
  // A "restart" of false is the same as none. Session::start itself replaces the unfinished test,
  // so nothing has to be closed here.
  if (active.is_null() || (body.has("restart") && body.boolean("restart")))
    return Session::start(call, type).state();
  Session session(call, active.get<std::string>());
  return session.is_outdated() ? replace_outdated(call, session) : resume(session, body);
}

Json run_action(Call& call, const Fields& body) {
  static const std::map<std::string, Json (*)(Session&, const Fields&)> kSteps = {
      {"resume", resume}, {"pause", pause_clock}, {"draft", draft}, {"answer", answer}, {"advance", move_on}};

  // Actions other than "overview" and "start" must also be keys of kSteps, or the at() below
  // throws.
  const auto action =
      body.one_of("action", {"overview", "start", "resume", "pause", "draft", "answer", "advance"});
  if (action == "overview") return overview(call);
  if (action == "start") return start(call, body);
  // The optional owner id catches a page that still shows one account's test after another has
  // signed in. It comes before the session is loaded, so that case gets its own message.
  if (body.has("sessionOwnerId") && body.uuid("sessionOwnerId") != call.caller.id)
    throw forbidden("账号已切换");

  Session session(call, body.uuid("sessionId"));
  // Nobody reads the reply to a pause, so it could not tell of a new test.
  if (action != "pause" && session.is_outdated()) return replace_outdated(call, session);
  return kSteps.at(action)(session, body);
}

}  // namespace

void register_vocabulary(Registry& registry) {
  registry.tables.push_back({.name = "vocabulary_test_sessions",
                             .key = {"id"},
                             .columns = {"id",
                                         "user_id",
                                         "test_type",
                                         "source",
                                         "status",
                                         "algorithm_version",
                                         "calibration_version",
                                         "dataset_version",
                                         "translation_version",
                                         "test_form",
                                         "started_at",
                                         "completed_at",
                                         "item_count",
                                         "correct_count",
                                         "estimated_vocabulary_size",
                                         "estimate_lower",
                                         "estimate_upper",
                                         "scores_by_level",
                                         "highest_mastered_level",
                                         "duration_seconds",
                                         "created_at"},
                             .read = rule::owner()});

  // The arguments handed to the route are ignored; the action and its fields are read from the
  // JSON body.
  const auto run = [](Call& call, const Fields&) {
    const auto& body = json_body(call);
    return json_response(run_action(call, Fields(body)));
  };
  registry.routes.push_back({.method = "POST",
                             .path = "/functions/v1/vocabulary-reading-test",
                             .access = Access::write,
                             .run = run,
                             .needs_client_key = true});
}

}  // namespace lumaquill::services
