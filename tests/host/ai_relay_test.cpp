/*
 * Sends requests through the command request_ai_provider to a local TLS server and checks both
 * ends: what the page is told and what the server received. The path of the address picks the
 * server's reply from `scripted`, and other paths echo the body. The relay reaches the server
 * because the fixture makes its certificate trusted for the length of a test.
 */
#include <gmock/gmock.h>

#include "host/support/recording_desktop.hpp"
#include "main/command_table.hpp"
#include "support/tls_server.hpp"

namespace lumaquill::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Key;
using ::testing::Pair;
using ::testing::StartsWith;

// 2 MiB, the most that a body may have in either direction; the cases use exactly this and one
// byte more.
constexpr std::size_t kLimit = 2'097'152;

Reply scripted(const ReceivedRequest& request) {
  const std::string& target = request.target;
  if (target == "/moved") return {307, {{"Location", "/"}}, "moved"};
  if (target == "/denied") return {401, {}, "{\"error\":\"\xFF\"}"};
  // Announces one byte too many and then sends nothing more, so the relay has to refuse on the
  // strength of the declared length instead of waiting for the body.
  if (target == "/declared-too-large") return {.declared_length = kLimit + 1, .then_stall = true};
  // Chunked, hence without a declared length: the excess shows only as the bytes are counted.
  if (target == "/grows-too-large") return {.body = std::string(kLimit + 1, 'x'), .chunked = true};
  // Promises 8 bytes and ends after 4.
  if (target == "/broken-off") return {.body = "half", .declared_length = 8};
  return {.body = request.body};
}

class AiRelayTest : public ::testing::Test {
 protected:
  AiRelayTest() { desktop_.dispatcher = command_dispatcher(search_pack_state_, automation_state_, "/"); }

  Result<Json> relay(const Json& request) {
    return desktop_.invoke("request_ai_provider", {{"request", request}}).get();
  }

  // A request in its object form. Members of `more` are added as they are, nulls included, so a
  // test can tell a null body from one left out.
  Json to(const std::string& target, const Json& more = Json::object()) const {
    Json request{{"url", server_.url(target)}};
    request.update(more);
    return request;
  }

  // The error, or an empty text when the relay got an answer, whatever its status.
  std::string error_of(const Json& request) {
    const auto answer = relay(request);
    return answer ? "" : answer.error();
  }

  TlsServer server_{scripted};
  // Must be declared after the server it takes its value from.
  ScopedVariable trust_ = server_.trust();
  search_pack::SearchPackState search_pack_state_{"/unused"};
  automation::AutomationState automation_state_;
  RecordingDesktop desktop_;
};

TEST_F(AiRelayTest, PostsTheHeadersGivenAndNoOthers) {
  const Json headers{
      {"Content-Type", "text/plain"}, {"content-type", "application/json"}, {"x-api-key", "a\tb"}};
  // Uses the array form: address, headers, body. The scheme is in capitals, to show that its case
  // does not matter; substr(5) drops the server's own "https".
  EXPECT_EQ(relay(Json::array({"HTTPS" + server_.url().substr(5), headers, "你好"})).value(),
            (Json{{"ok", true}, {"status", 200}, {"error", ""}, {"body", "你好"}}));
  // The names "Content-Type" and "content-type" are one header, and the latter's value is kept.
  // The length is 6 because each of the two characters takes three bytes. The host is matched by
  // name alone, as its value depends on the server's address.
  EXPECT_THAT(server_.requests().at(0).headers,
              ElementsAre(Pair("accept", "*/*"), Pair("content-length", "6"),
                          Pair("content-type", "application/json"), Key("host"), Pair("x-api-key", "a\tb")));

  // Without headers and body the request is still a POST, with an empty body.
  ASSERT_EQ(error_of(to("/")), "");
  EXPECT_EQ(server_.requests().at(1).method, "POST");
  EXPECT_EQ(server_.requests().at(1).body, "");
}

TEST_F(AiRelayTest, PassesOnAnyStatusAndFollowsNoRedirect) {
  EXPECT_EQ(relay(to("/moved")).value(),
            (Json{{"ok", false}, {"status", 307}, {"error", "中转请求失败"}, {"body", "moved"}}));
  // One request in all: the address in Location was not visited.
  EXPECT_EQ(server_.requests().size(), 1U);
  // An error status still carries its body to the page, with the invalid byte replaced so that it
  // can travel as JSON.
  EXPECT_EQ(
      relay(to("/denied")).value(),
      (Json{{"ok", false}, {"status", 401}, {"error", "中转请求失败"}, {"body", "{\"error\":\"\uFFFD\"}"}}));
}

TEST_F(AiRelayTest, CarriesTheLargestBodyBothWays) {
  const std::string body(kLimit, 'x');
  // The server echoes the body, so one call tests the limit both ways. Comparing inside
  // EXPECT_TRUE keeps a failure from printing 2 MiB twice.
  EXPECT_TRUE(relay(to("/", {{"body", body}})).value().at("body") == body);
}

TEST_F(AiRelayTest, RefusesABadRequestBeforeSendingAnything) {
  const std::string argument_error = "invalid argument `request` for command `request_ai_provider`";
  // Optional members may be left out but not be null. The header value with a line break would
  // otherwise add a second header, "b", to the request.
  const std::pair<Json, std::string> cases[] = {
      {nullptr, argument_error},
      {Json::array({server_.url(), Json::object(), "", "extra"}), argument_error},
      {to("/", {{"body", nullptr}}), argument_error},
      {to("/", {{"headers", nullptr}}), argument_error},
      {to("/", {{"headers", {{"a", 1}}}}), argument_error},
      {{{"url", "relay.example/v1"}}, "接口地址无效"},
      {{{"url", "http" + server_.url().substr(5)}}, "接口地址必须使用 HTTPS"},
      {to("/", {{"body", std::string(kLimit + 1, 'x')}}), "AI 请求体过大"},
      {to("/", {{"headers", {{"a(b)", "1"}}}}), "AI 请求头无效"},
      {to("/", {{"headers", {{"", "1"}}}}), "AI 请求头无效"},
      {to("/", {{"headers", {{"a", "1\nb: 2"}}}}), "AI 请求头值无效"},
      {to("/", {{"headers", {{"a", "\x7F"}}}}), "AI 请求头值无效"},
  };
  // Compares beginnings, since details may follow the fixed part of a message.
  for (const auto& [request, message] : cases) EXPECT_THAT(error_of(request), StartsWith(message));
  // Checked after all the cases: not one of them reached the server.
  EXPECT_THAT(server_.requests(), IsEmpty());
}

TEST_F(AiRelayTest, SaysWhyThereIsNoAnswer) {
  EXPECT_EQ(error_of(to("/declared-too-large")), "AI 响应过大");
  EXPECT_EQ(error_of(to("/grows-too-large")), "AI 响应过大");
  EXPECT_THAT(error_of(to("/broken-off")), StartsWith("读取 AI 响应失败："));
  // Withdraws the trust in the server's certificate, so this has to come after the requests that
  // need it.
  trust_.set(std::nullopt);
  EXPECT_THAT(error_of(to("/")), StartsWith("客户端网络请求失败：接口的证书不受本机信任"));
}

}  // namespace
}  // namespace lumaquill::testing
