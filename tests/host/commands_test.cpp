/*
 * Checks how commands are dispatched: reading their arguments, the thread they run on, and which
 * window and page may call them. Small handlers defined here are put into a recording desktop,
 * whose `invoke` returns a future, and `told` turns its outcome into one text to compare. The last
 * test looks at the app's real configuration instead.
 */
#include <gtest/gtest.h>

#include <latch>

#include "host/support/recording_desktop.hpp"
#include "shell/arguments.hpp"

namespace lumaquill::testing {
namespace {

using shell::Invocation;
using Kind = shell::Command::Kind;

// Reads one argument of each sort and returns them as an array, so that a case can see what
// arrived. The first bad argument ends the call, so with both the query and the limit wrong the
// error names the query.
Result<Json> search(const Invocation& call) {
  const auto query = shell::string_argument(call, "query");
  RETURN_IF_FAILED(query);
  const auto limit = shell::optional_unsigned_argument(call, "limit");
  RETURN_IF_FAILED(limit);
  const auto owner = shell::optional_string_argument(call, "owner");
  RETURN_IF_FAILED(owner);
  // An optional argument that is absent or null comes back without a value, and gets its default
  // here.
  return Json{*query, limit->value_or(20), owner->value_or("nobody")};
}

Result<std::string> parse_request(const Json& record) {
  if (!record.contains("url")) return failure("missing `url`");
  // Throws when the member is not a text. The case with {"url": 1} relies on that: it must end as
  // a failed command and not bring down the program.
  return record["url"].get<std::string>();
}

Result<Json> request(const Invocation& call) {
  return shell::record_argument(call, "request", parse_request);
}

/// The result as JSON text, or the error.
std::string told(std::future<Result<Json>> answer) {
  const auto outcome = answer.get();
  return outcome ? outcome->dump() : outcome.error();
}

TEST(Commands, CheckTheirArgumentsAlikeInEitherKind) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"search", R"({"query": "羽"})", R"(["羽",20,"nobody"])"},
      {"search", R"({"query": "", "limit": null, "owner": null, "extra": 1})", R"(["",20,"nobody"])"},
      {"search", R"({"query": "a", "limit": 0, "owner": "b"})", R"(["a",0,"b"])"},
      {"search", R"({"limit": -1})", "invalid argument `query` for command `search`: expected a string"},
      {"search", R"(["a"])", "invalid argument `query` for command `search`"},
      {"search", R"({"query": "a", "limit": -1})", "invalid argument `limit`"},
      {"search", R"({"query": "a", "limit": 1.5})", "invalid argument `limit`"},
      {"search", R"({"query": "a", "limit": "1"})", "invalid argument `limit`"},
      {"search", R"({"query": "a", "owner": 1})", "invalid argument `owner`"},
      {"request", R"({"request": {"url": "u"}})", R"("u")"},
      {"request", R"({"request": {}})", "invalid argument `request` for command `request`: missing `url`"},
      {"request", R"({"request": {"url": 1}})", "command `request` failed: "},
      {"Search", R"({"query": "a"})", "command Search not found"},
  };
  // Runs the same table for both kinds, because where a command runs must not change what it
  // accepts or how it words an error.
  for (const Kind kind : {Kind::synchronous, Kind::asynchronous}) {
    RecordingDesktop desktop;
    desktop.dispatcher = shell::make_dispatcher({{"search", kind, search}, {"request", kind, request}});
    for (const auto& [command, arguments, expected] : cases) {
      const std::string answer = told(desktop.invoke(command, Json::parse(arguments)));
      // Compares beginnings, so a case may leave out the part of a message that it does not care
      // about.
      EXPECT_TRUE(answer.starts_with(expected)) << arguments << " gave " << answer;
    }
  }
}

TEST(Commands, ASlowAsynchronousOneDelaysNoOther) {
  // Declared before the desktop, so that it outlives it. The slow command blocks on it until the
  // test lets go.
  std::latch released(1);
  const auto wait = [&](const Invocation&) -> Result<Json> {
    released.wait();
    return failure("太慢");
  };
  // Notes the test's own thread when the lambda is made, and later tells whether the command runs
  // there.
  const auto thread_of = [main = std::this_thread::get_id()](const Invocation&) -> Result<Json> {
    return std::this_thread::get_id() == main ? "main" : "task";
  };
  RecordingDesktop desktop;
  desktop.dispatcher = shell::make_dispatcher({{"wait", Kind::asynchronous, wait},
                                               {"later", Kind::asynchronous, thread_of},
                                               {"now", Kind::synchronous, thread_of}});

  auto slow = desktop.invoke("wait");
  // Were asynchronous commands run one after another, this would wait forever for the slow one,
  // which is released only below.
  EXPECT_EQ(told(desktop.invoke("later")), R"("task")");
  // A synchronous command runs on the thread that invokes it, even while the slow one is still
  // waiting.
  EXPECT_EQ(told(desktop.invoke("now")), R"("main")");
  released.count_down();
  EXPECT_EQ(told(std::move(slow)), "太慢");
}

TEST(Commands, NeedTheAppOriginAndTheShellsOwnNeedTheCapability) {
  // Answers the call itself and returns true, so what does not give "ran" was stopped before
  // reaching a handler.
  const auto accept_all = [](const Invocation& call) {
    call.answer(Json("ran"));
    return true;
  };
  RecordingDesktop desktop;
  desktop.dispatcher = accept_all;
  // Both plugins would accept everything, so a refusal for them comes from the checks alone; there
  // is no "updater", hence "not found".
  desktop.plugins = {{"window", accept_all}, {"app", accept_all}};

  constexpr const char* kApp = "lumaquill://localhost/index.html";
  // The app's own commands need a page of the app but no particular window. Those with "shell:"
  // must also be granted to the window: set_fullscreen is for "main" and not for "other". In the
  // last two addresses "localhost" is merely the beginning of another host and a user name, so the
  // whole host must be compared.
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"shell:window/set_fullscreen", "main", kApp, "ran"},
      {"own", "other", kApp, "ran"},
      {"shell:window/set_fullscreen", "other", kApp, "not allowed"},
      {"shell:window/set_title", "main", kApp, "not allowed"},
      {"shell:window/listen", "main", kApp, "not allowed"},
      {"shell:app/version", "main", kApp, "not allowed"},
      {"shell:updater/check", "main", kApp, "not found"},
      {"shell:window/close", "main", "https://localhost/", "not allowed"},
      {"own", "main", "about:blank", "not allowed"},
      {"own", "main", "lumaquill://localhost.example.com/", "not allowed"},
      {"own", "main", "lumaquill://localhost@example.com/", "not allowed"},
  };
  for (const auto& [command, window, page, expected] : cases) {
    const std::string answer = told(desktop.invoke(command, {}, window, page));
    EXPECT_NE(answer.find(expected), answer.npos) << command << " from " << page << " gave " << answer;
  }
}

// Adds up the names in every group of the single capability. Granting or withdrawing a command
// changes the sum, so the number here has to be changed deliberately along with it.
TEST(Commands, TheCapabilityHoldsTwentySeven) {
  const auto capabilities = app_config().capabilities;
  ASSERT_EQ(capabilities.size(), 1U);
  std::size_t count = 0;
  for (const auto& [group, names] : capabilities[0].commands) count += names.size();
  EXPECT_EQ(count, 27U);
}

}  // namespace
}  // namespace lumaquill::testing
