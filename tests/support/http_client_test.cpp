/*
 * Runs send_http against a real TLS server on the loopback address, whose scripted replies are
 * chosen by the request path. The tests look at both ends: the result or error kind that the
 * client reports, and the requests that the server recorded. The fixture makes its server's
 * certificate trusted through an environment variable, so a second server is distrusted until a
 * test trusts or pins it.
 */
#include "support/http_client.hpp"

#include <gmock/gmock.h>

#include "support/tls_server.hpp"

namespace lumaquill::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::Key;
using Kind = HttpError::Kind;

constexpr std::size_t kLargeBody = 100'000;

/// "/hop/3" redirects to "/hop/2", and so on down to "/hop/0".
Reply scripted(const ReceivedRequest& request) {
  const std::string& target = request.target;
  if (target.starts_with("/hop/") && target != "/hop/0") {
    // The Location is relative, just a number, so it replaces the last path segment: "/hop/3"
    // answers "2", which resolves to "/hop/2".
    return {302, {{"Location", std::to_string(std::stoi(target.substr(5)) - 1)}}, "moved"};
  }
  if (target.starts_with("/to?")) return {307, {{"Location", target.substr(4)}}};
  if (target == "/large") return {.body = std::string(kLargeBody, 'x')};
  // Four bytes are sent where eight are declared. Here the connection then closes, while "/stall"
  // keeps it open, so the client sees a broken body in one case and endless waiting in the other.
  if (target == "/short") return {.body = "half", .declared_length = 8};
  if (target == "/stall") return {.body = "half", .declared_length = 8, .then_stall = true};
  return {418, {{"Retry-After", "7"}}, "echo:" + request.body};
}

class HttpClientTest : public ::testing::Test {
 protected:
  HttpResult get(const std::string& target, const HttpOptions& options = {}) {
    return send_http({.url = server_.url(target)}, options);
  }

  // A success gives nullopt, which equals no Kind, so a comparison with an expected kind also
  // fails when the request went through.
  static std::optional<Kind> kind_of(const HttpResult& result) {
    return result ? std::nullopt : std::optional(result.error().kind);
  }

  TlsServer server_{scripted};
  // This must stay below server_: it is initialised from the server's certificate, and it is
  // destroyed first, so the variable is restored before the certificate's directory is removed.
  ScopedVariable trust_ = server_.trust();
};

TEST_F(HttpClientTest, SendsWhatItIsGivenAndReturnsAnyStatus) {
  const std::string body("a\0b", 3);
  const auto response = send_http({"POST", server_.url(), {{"X-Empty", ""}}, body});

  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->status, 418);
  EXPECT_EQ(response->body, "echo:" + body);
  EXPECT_EQ(response->headers.at("retry-after"), "7");
  // The list is exact, so a header that the client added by itself would fail here. It also shows
  // that a header with an empty value is sent and not dropped.
  EXPECT_THAT(server_.requests().at(0).headers,
              ElementsAre(Key("accept"), Key("content-length"), Key("host"), Key("x-empty")));
}

TEST_F(HttpClientTest, RefusesWhatIsNotAPlainWebRequest) {
  // The line break would turn one header value into a second header. The last of these URLs has a
  // zero byte, at which a C string would end. The empty request list proves that refusal comes
  // before anything is sent.
  EXPECT_EQ(kind_of(send_http({"GET", server_.url(), {{"X-A", "1\r\nX-B: 2"}}})), Kind::no_answer);
  EXPECT_EQ(kind_of(send_http({.url = "file:///etc/passwd"})), Kind::no_answer);
  EXPECT_EQ(kind_of(send_http({.url = server_.url() + '\0' + "x"})), Kind::no_answer);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpClientTest, FollowsOnlyTheRedirectsItsRuleAllows) {
  // visited is 1 at the first redirect, so "/hop/2" stays within the limit with 1 and 2, and the
  // third redirect of "/hop/3" is refused.
  const HttpOptions two_hops{.allow_redirect = [](const Url& target, std::size_t visited) -> Result<void> {
    if (target.has_fragment) return failure("fragment");
    if (visited > 2) return failure("too many");
    return {};
  }};

  // Without a rule no redirect is followed, and the 302 itself is the answer.
  EXPECT_EQ(get("/hop/1")->body, "moved");
  EXPECT_EQ(get("/hop/2", two_hops)->url.path, "/hop/0");
  EXPECT_EQ(get("/hop/2", two_hops)->body, "echo:");
  EXPECT_EQ(get("/hop/3", two_hops).error().message, "too many");

  // The Location ends in a bare "#", so even an empty fragment has to count as one. Trusting this
  // server replaces the fixture's certificate until the end of the test.
  const TlsServer other([](const auto&) { return Reply{302, {{"Location", "/x#"}}}; });
  const auto trust = other.trust();
  EXPECT_EQ(send_http({.url = other.url()}, two_hops).error().message, "fragment");
}

TEST_F(HttpClientTest, KeepsCredentialsFromAnotherOrigin) {
  const std::string elsewhere = fmt::format("https://127.0.0.1:{}/", server_.port());
  const HttpOptions any{.allow_redirect = [](const Url&, std::size_t) { return Result<void>(); }};
  ASSERT_TRUE(send_http({"GET", server_.url("/to?" + elsewhere), {{"Authorization", "secret"}}}, any));
  EXPECT_TRUE(server_.requests().at(0).headers.contains("authorization"));
  EXPECT_FALSE(server_.requests().at(1).headers.contains("authorization"));
}

TEST_F(HttpClientTest, StreamsTheBodyAfterItsHead) {
  std::uint64_t expected = 0;
  const auto note_length = [&](const HttpResponse& head) {
    expected = head.content_length.value();
    return Result<void>();
  };
  const auto count_down = [&](std::string_view piece) -> Result<void> {
    // The comparison also keeps the unsigned subtraction below from wrapping round.
    if (piece.size() > expected) return failure("unexpected");
    expected -= piece.size();
    return {};
  };

  EXPECT_EQ(get("/large", {.on_head = note_length, .on_body = count_down})->body, "");
  EXPECT_EQ(expected, 0U);
  // expected is back at 0 and no on_head sets it again, so the first piece is refused, and the
  // callback's own message must reach the caller.
  const auto refused = get("/large", {.on_body = count_down});
  EXPECT_EQ(kind_of(refused), Kind::rejected);
  EXPECT_EQ(refused.error().message, "unexpected");
}

TEST_F(HttpClientTest, TellsApartHowABodyFails) {
  // The limit is inclusive: exactly 100,000 bytes pass, and a limit of 99,999 fails.
  EXPECT_TRUE(get("/large", {.max_body_bytes = kLargeBody}));
  EXPECT_EQ(kind_of(get("/large", {.max_body_bytes = kLargeBody - 1})), Kind::too_large);
  EXPECT_EQ(kind_of(get("/short")), Kind::interrupted);
  EXPECT_TRUE(get("/stall", {.total_timeout = 300ms}).error().timed_out);

  std::stop_source stop;
  // The stop is requested once the head has arrived, while the rest of the body will never come,
  // so the client has to notice it in the middle of a transfer.
  const auto stop_now = [&](const HttpResponse&) {
    stop.request_stop();
    return Result<void>();
  };
  EXPECT_EQ(kind_of(get("/stall", {.on_head = stop_now, .cancel = stop.get_token()})), Kind::cancelled);
}

TEST_F(HttpClientTest, TrustsAPinnedCertificateAtItsOwnAddressOnly) {
  const TlsServer services(scripted);
  // Requests for localhost:1 are led to the real port of services. Its certificate is not the one
  // the fixture trusts, so the pin alone makes the first request succeed.
  const HttpOptions pinned{.pinned_server =
                               PinnedServer{"localhost", 1, services.port(), services.certificate_pem()}};
  EXPECT_TRUE(send_http({.url = "https://localhost:1/"}, pinned));
  EXPECT_TRUE(get("/", pinned));
  // The real port is not the pinned address, so ordinary trust applies and this certificate fails
  // it. The request before it shows that ordinary trust goes on working beside a pin.
  EXPECT_EQ(kind_of(send_http({.url = services.url()}, pinned)), Kind::no_answer);

  // Not even a certificate that is trusted elsewhere can stand in for it.
  const HttpOptions usurped{.pinned_server =
                                PinnedServer{"localhost", 1, server_.port(), services.certificate_pem()}};
  EXPECT_EQ(kind_of(send_http({.url = "https://localhost:1/"}, usurped)), Kind::no_answer);
}

}  // namespace
}  // namespace lumaquill::testing
