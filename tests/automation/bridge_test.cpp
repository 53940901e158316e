/*
 * Drives the automation bridge through its real socket while the test plays both sides. A tool's
 * request goes out as one line of JSON, reaches the page as an event that the desktop records, is
 * answered with the command automation_respond, and comes back to the tool as a line. The fixture
 * counts the events already taken, so a test must take them in the order in which its requests
 * reached the page. Requests refused earlier leave no event.
 */
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "automation/commands.hpp"
#include "host/support/recording_desktop.hpp"
#include "support/scoped_variable.hpp"
#include "support/temporary_directory.hpp"

namespace lumaquill::automation {
namespace {

using namespace std::chrono_literals;
using platform::LocalConnection;

const Json kOperation = {{"operationId", "0b7c5c1e-2f6a-4d3b-8c9d-0123456789ab"}};
const Json kArticle = {{"title", "T"}, {"content", "C"}};

// Long enough that a slow machine does not fail a test, yet finite, so that a bridge that never
// answers does not hang it.
platform::Deadline generous() {
  return std::chrono::steady_clock::now() + 60s;
}

/// Fills the process's table of descriptors but for one, as a leak elsewhere in the process would.
class DescriptorShortage {
 public:
  DescriptorShortage() {
    // Lowers just the soft limit, which keeps the number of files to open small and lets the
    // destructor raise it again.
    constexpr rlim_t kFewDescriptors = 1024;
    ::getrlimit(RLIMIT_NOFILE, &earlier_);
    rlimit lowered = earlier_;
    lowered.rlim_cur = std::min(earlier_.rlim_cur, kFewDescriptors);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
    // Opens until the system refuses, then gives the last descriptor back: that is the one left
    // free.
    for (int taken = 0; (taken = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(taken);
    ::close(taken_.back());
    taken_.pop_back();
  }
  // A copy would close the same descriptors a second time.
  DescriptorShortage(const DescriptorShortage&) = delete;
  DescriptorShortage& operator=(const DescriptorShortage&) = delete;
  ~DescriptorShortage() {
    for (const int taken : taken_) ::close(taken);
    ::setrlimit(RLIMIT_NOFILE, &earlier_);
  }

 private:
  rlimit earlier_{};
  std::vector<int> taken_;
};

/// How many descriptors the process has open.
std::size_t open_descriptors() {
  const std::filesystem::directory_iterator listing("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(listing), end(listing)));
}

/// The real socket and commands, with the test as both the tool and the page.
class Bridge : public ::testing::Test {
 protected:
  // Starts the bridge and learns the socket's path as a tool would, from the discovery file.
  // Signing in comes last because requests to connect are refused with AUTH_REQUIRED while there
  // is no account.
  explicit Bridge(Timeouts timeouts = {60s, 60s}) {
    state.timeouts = timeouts;
    desktop.dispatcher = shell::make_dispatcher(automation_commands(state, home.path()));
    EXPECT_TRUE(start_automation_bridge(state, desktop));
    socket = parse_json(platform::read_file(discovery_file).value()).value()["pipeName"];
    sign_in("ann:1");
  }

  // Runs while the members still exist. Some tests have already made this call themselves, so it
  // has to bear being repeated.
  ~Bridge() override { clear_automation_on_exit(state); }

  // Invokes a command as the page and blocks until it is answered.
  Result<Json> command(const std::string& name, Json arguments = Json::object()) {
    return desktop.invoke(name, std::move(arguments)).get();
  }

  // The owner stays the same and the session varies, so a test can renew a session or replace it.
  void sign_in(const std::string& session) {
    command("automation_set_account", {{"ownerId", "ann"}, {"sessionKey", session}}).value();
  }

  // Writes the bytes exactly as given, without adding a line end, so that a test can send broken
  // or unfinished requests. The caller must keep the connection to read the answer.
  LocalConnection send_bytes(std::string_view bytes) {
    auto tool = LocalConnection::connect(socket).value();
    tool.write(bytes, generous());
    return tool;
  }

  LocalConnection send(const std::string& method, const Json& params, const Json& token = nullptr) {
    return send_bytes(
        Json{{"requestId", "r"}, {"method", method}, {"token", token}, {"params", params}}.dump() + "\n");
  }

  // Reads until the bridge hangs up. A failed read ends the loop as well, so an empty result means
  // that no answer came.
  static std::string answer(const LocalConnection& tool) {
    std::string line;
    for (std::string piece; !(piece = tool.read(4096, generous()).value_or("")).empty();) line += piece;
    return line;
  }

  static Json code(const LocalConnection& tool) { return parse_json(answer(tool)).value()["error"]["code"]; }

  // Waits for the next event not yet taken and returns its payload. Taking it also proves that the
  // request has got as far as the page.
  Json next_event() {
    for (const auto deadline = generous(); desktop.events().size() <= events_seen;
         std::this_thread::sleep_for(1ms)) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no event reached the page");
    }
    return desktop.events()[events_seen++].payload;
  }

  // Answers as the page, naming the request by the id from its event. The command's own result
  // tells whether the bridge took the answer.
  Result<Json> respond(const Json& event, const Json& result) {
    return command("automation_respond",
                   {{"requestId", event["requestId"]}, {"response", {{"ok", true}, {"result", result}}}});
  }

  /// What the tool is told when the page answers its request to connect with `verdict`.
  Json connect(const Json& verdict = {{"approved", true}}, const Json& params = {{"name", " Tool "}}) {
    const auto tool = send("connection.request", params);
    respond(next_event(), verdict).value();
    const auto response = parse_json(answer(tool)).value();
    // The new connection with its token, or the bare error code, so that a test can compare either
    // directly.
    return response["ok"] ? response["result"] : response["error"]["code"];
  }

  testing::TemporaryDirectory home;
  // Uses home, so it must be declared after it. Being a member, it is set before the constructor's
  // body starts the bridge, which keeps the discovery file inside the temporary directory.
  testing::ScopedVariable app_data{"LOCALAPPDATA", home.path().string()};
  const std::filesystem::path discovery_file = home.path() / "Lumaquill/automation.json";
  AutomationState state;
  testing::RecordingDesktop desktop;
  std::string socket;
  // Index of the first event that next_event has not yet returned.
  std::size_t events_seen = 0;
};

TEST_F(Bridge, CarriesOnlyWhatTheLearnerApproved) {
  const auto connection = connect({{"approved", true}, {"scopes", {"articles:read"}}});
  EXPECT_EQ(connection["name"], "Tool");
  // The page can list its connections, but the token is told to the tool alone.
  EXPECT_THAT(command("automation_connections")->dump(),
              Not(::testing::HasSubstr(connection["token"].get<std::string>())));

  const auto tool = send("operations.get", kOperation, connection["token"]);
  const auto event = next_event();
  EXPECT_EQ(event["connectionId"], connection["connectionId"]);
  // A malformed answer is refused without ending the request, so the proper one after it still
  // gets through.
  EXPECT_EQ(respond(event, nullptr).error(), "自动化响应格式无效");
  EXPECT_TRUE(respond(event, {{"found", 1}}));
  EXPECT_EQ(answer(tool), "{\"ok\":true,\"result\":{\"found\":1}}\n");

  // The connection was approved for "articles:read", which does not cover a preview.
  EXPECT_EQ(code(send("articles.preview", kArticle, connection["token"])), "SCOPE_DENIED");
  EXPECT_EQ(code(send("operations.get", kOperation, std::string(64, '0'))), "AUTHORIZATION_REQUIRED");
  // The same command fails when it comes from another window.
  EXPECT_FALSE(desktop.invoke("automation_connections", Json::object(), "other").get());
}

TEST_F(Bridge, AnythingButAPlainApprovalMakesNoConnection) {
  const Json read_only = {{"name", "Tool"}, {"scopes", {"articles:read"}}};
  // Approval must be the boolean true, with no members beyond those known: the text "yes" and an
  // added note both count as a refusal.
  EXPECT_EQ(connect({{"approved", "yes"}}), "CONNECTION_DENIED");
  EXPECT_EQ(connect({{"approved", true}, {"note", "x"}}), "CONNECTION_DENIED");
  EXPECT_EQ(connect({{"approved", true}, {"scopes", Json::array()}}), "INVALID_SCOPES");
  // The page may not grant more than was asked for: the tool named "articles:read" and the verdict
  // says "articles:write".
  EXPECT_EQ(connect({{"approved", true}, {"scopes", {"articles:write"}}}, read_only), "INVALID_SCOPES");
  EXPECT_EQ((*command("automation_connections"))["connections"], Json::array());
}

TEST_F(Bridge, ARevocationOrANewSignInEndsRequestsAndTokens) {
  // Makes a connection, leaves a request pending, ends it with `act`, and returns the code the
  // waiting tool was given. The page's late answer and the old token must both be refused by then.
  const auto ends = [&](const std::function<void(const Json&)>& act) {
    const auto connection = connect();
    // Signing in to the same session again changes nothing: the token still works on the next
    // line.
    sign_in("ann:1");
    const auto tool = send("articles.open", kOperation, connection["token"]);
    const auto event = next_event();
    act(connection);
    EXPECT_EQ(respond(event, true).error(), "请求已结束或不存在");
    EXPECT_EQ(code(send("articles.open", kOperation, connection["token"])), "AUTHORIZATION_REQUIRED");
    return code(tool);
  };
  EXPECT_EQ(ends([&](const Json& made) {
              command("automation_revoke", {{"connectionId", made["connectionId"]}}).value();
            }),
            "AUTHORIZATION_REQUIRED");
  EXPECT_EQ(ends([&](const Json&) { sign_in("ann:2"); }), "ACCOUNT_CHANGED");

  // An owner without a session is no valid account. No arguments at all sign out, after which not
  // even a request to connect is accepted.
  EXPECT_EQ(command("automation_set_account", {{"ownerId", "ann"}}).error(), "账号身份无效");
  command("automation_set_account").value();
  EXPECT_EQ(code(send("connection.request", {{"name", "Tool"}})), "AUTH_REQUIRED");
}

TEST_F(Bridge, KeepsItsLimits) {
  Json token;
  for (int count = 0; count < 8; ++count) token = connect()["token"];
  // No event is awaited here: with eight connections made, the ninth request is turned down
  // without asking the page.
  EXPECT_EQ(code(send("connection.request", {{"name", "Ninth"}})), "BUSY");

  // Keeps the connections open; dropping one would free its place.
  std::vector<LocalConnection> served;
  Json first;
  for (int count = 0; count < kMaxClients; ++count) {
    served.push_back(send("operations.get", kOperation, token));
    // Waits until this request is pending before the next is sent, so that the places are known to
    // be taken.
    const auto event = next_event();
    if (count == 0) first = event;
  }
  EXPECT_EQ(answer(send("operations.get", kOperation, token)), "") << "the fifth client is hung up on";
  respond(first, true).value();
  // Reads until the bridge has closed this connection, and so given up its place, before the next
  // client tries.
  answer(served.front());
  // An error code, unlike the empty answer above, shows that this client was served.
  EXPECT_EQ(code(send_bytes("{}\n")), "INVALID_REQUEST");
}

TEST_F(Bridge, TakesExactlyOneLineOfAtMost64MiB) {
  EXPECT_THAT(answer(send_bytes("{}\n{}\n")), ::testing::HasSubstr("每次连接只接受一行"));
  const auto unfinished = send_bytes("{}");
  // Ends the input without a line end, so the bridge need not wait for its time limit to find the
  // line unfinished.
  unfinished.finish_writing();
  EXPECT_THAT(answer(unfinished), ::testing::HasSubstr("每次连接只接受一行"));
  // The limit includes the line end. One byte below it plus "\n" fits exactly and fails as
  // malformed; one byte more is too large.
  EXPECT_EQ(code(send_bytes(std::string(kMaxLineBytes - 1, 'x') + "\n")), "INVALID_REQUEST");
  EXPECT_EQ(code(send_bytes(std::string(kMaxLineBytes, 'x') + "\n")), "REQUEST_TOO_LARGE");
  EXPECT_TRUE(desktop.events().empty());
}

TEST_F(Bridge, GoesOnAcceptingOnceDescriptorsAreFreeAgain) {
  const auto before = open_descriptors();
  // Serves one client first, so that serving the next needs no descriptor beyond the socket's own.
  EXPECT_EQ(code(send_bytes("{}\n")), "INVALID_REQUEST");
  // The sanitizers need a descriptor to check memory, and report a fault where they find none; so the
  // first client's task must have let go of its connection before the table is filled.
  for (const auto deadline = generous(); open_descriptors() > before; std::this_thread::sleep_for(1ms)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first connection stays open";
  }
  // And a moment for that task to free the rest of it.
  std::this_thread::sleep_for(50ms);
  // Declared outside the block because the connection must outlive the shortage.
  std::optional<LocalConnection> tool;
  {
    const DescriptorShortage shortage;
    // Takes the last free descriptor. The bridge accepts it with the one it had set aside while it waited,
    // and then has none for the next client.
    tool = LocalConnection::connect(socket).value();
    // Long enough for the bridge to have tried, and failed, several times.
    std::this_thread::sleep_for(300ms);
  }
  // Written once the descriptors are free again: the client that connected during the shortage is
  // still answered.
  tool->write("{}\n", generous());
  EXPECT_EQ(code(*tool), "INVALID_REQUEST");
  // The bridge has neither withdrawn its file nor stopped listening, as the new client on the next
  // line shows.
  EXPECT_TRUE(exists(discovery_file));
  EXPECT_EQ(code(send_bytes("{}\n")), "INVALID_REQUEST");
}

TEST_F(Bridge, WithoutAWindowSaysSoAtOnce) {
  const auto token = connect()["token"];
  desktop.missing_windows.insert("main");
  const auto started = std::chrono::steady_clock::now();
  const auto error = parse_json(answer(send("operations.get", kOperation, token))).value()["error"];
  EXPECT_EQ(error, (Json{{"code", "APP_UNAVAILABLE"}, {"message", "澜羽窗口尚未就绪"}}));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "not after the page's time is up";
  // Failing to reach the window costs the tool its request, not its connection.
  EXPECT_EQ(command("automation_connections").value()["connections"].size(), 1U);
}

TEST_F(Bridge, AtExitAnswersWhatIsPendingAndWithdrawsItself) {
  const auto tool = send("connection.request", {{"name", "Tool"}});
  // Makes sure that the request is pending; otherwise the exit could come before it and leave
  // nothing to answer.
  next_event();
  clear_automation_on_exit(state);
  EXPECT_EQ(code(tool), "ACCOUNT_CHANGED");
  EXPECT_FALSE(exists(discovery_file));
  EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST_F(Bridge, LeavesTheDiscoveryFileOfAnotherHost) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // bridge looks at it. It now names a different socket, which marks it as not this bridge's to
  // remove.
  std::ofstream(discovery_file) << R"({"protocolVersion":1,"pipeName":"another"})";
  clear_automation_on_exit(state);
  EXPECT_TRUE(exists(discovery_file));
}

class ImpatientBridge : public Bridge {
 protected:
  // Limits this short let requests run out within the test instead of after a minute.
  ImpatientBridge() : Bridge({1s, 1ms}) {}
};

TEST_F(ImpatientBridge, SaysWhetherARequestMayBeRepeatedAfterATimeOut) {
  // Makes the connection directly in the registry, without the socket and the page, so that
  // approval does not race against the short limits.
  auto asked = state.registry.register_pending_request(
      {.method = "connection.request", .params = {{"name", "Tool"}}}, "id");
  ASSERT_TRUE(state.registry.respond("id", Json{{"approved", true}}));
  const auto token = asked->reply.get().value()["token"];

  // A client that connects and sends nothing is told so too, rather than kept waiting.
  EXPECT_EQ(code(send_bytes("")), "REQUEST_TIMEOUT");
  EXPECT_EQ(code(send("operations.get", kOperation, token)), "REQUEST_TIMEOUT");
  // Opening an article may have happened although no answer came in time, so the tool must not
  // take this for a plain time-out. Reading an operation, above, can simply be repeated.
  EXPECT_EQ(code(send("articles.open", kOperation, token)), "OPERATION_RESULT_UNKNOWN");
  EXPECT_EQ(respond(next_event(), true).error(), "请求已结束或不存在");
}

}  // namespace
}  // namespace lumaquill::automation
