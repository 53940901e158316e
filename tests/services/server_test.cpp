/*
 * Runs the real HTTPS server on a loopback port and talks to it through blocking TLS clients,
 * often with hand-written bytes, to check its behaviour on the wire. Each test passes `start` a
 * handler that stands in for the services, then connects and reads until an expected ending or the
 * close of the connection. Where order matters, latches, semaphores and promises hold a handler at
 * a known point, so the tests depend on events and not on sleeps. Handlers refer to those local
 * objects, so a test must see them finish before it returns.
 */
#include "services/http/server.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <future>
#include <latch>
#include <semaphore>

#include "services/http/certificate.hpp"
#include "support/temporary_directory.hpp"

namespace lumaquill::services {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using namespace std::chrono_literals;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using Tls = beast::ssl_stream<asio::ip::tcp::socket>;
using ClientSocket = beast::websocket::stream<Tls, false>;

constexpr std::size_t kBodyLimit = 10;

/// The real server over loopback TLS, with `answer` in place of the services.
class Https : public ::testing::Test {
 protected:
  // Must run before any `connect`, which needs the server's port and the certificate that is added
  // to the client's trust here. Without an `admit`, every request gets the body limit of 10 bytes.
  void start(std::function<Response(const Request&)> answer, ServerLimits limits = {},
             std::function<Admission(const Request&)> admit = nullptr) {
    if (!admit) admit = [](const Request&) { return Admission{.max_body_bytes = kBodyLimit}; };
    const auto identity = directory_.path() / "identity.pem";
    ensure_loopback_identity(identity);
    tls_.add_certificate_authority(asio::buffer(certificate_pem(identity)));
    tls_.set_verify_mode(asio::ssl::verify_peer);
    server = std::make_unique<Server>(ServerOptions{.address = "127.0.0.1",
                                                    .certificate_file = identity,
                                                    .key_file = identity,
                                                    .admit = std::move(admit),
                                                    .answer = std::move(answer),
                                                    .limits = limits});
  }

  // Returns after the TLS handshake with no request sent, so the server sees a client that is
  // connected but silent.
  Tls connect() {
    Tls stream(loop_, tls_);
    stream.next_layer().connect({asio::ip::address_v4::loopback(), server->port()});
    stream.handshake(asio::ssl::stream_base::client);
    return stream;
  }

  Tls send(const std::string& bytes) {
    auto stream = connect();
    asio::write(stream, asio::buffer(bytes));
    return stream;
  }

  Tls get(const std::string& path) { return send("GET " + path + " HTTP/1.1\r\n\r\n"); }

  /// Reads until `end` has come or the server has closed the connection.
  static std::string read_until(Tls& stream, std::string_view end) {
    std::string text;
    // Takes the error instead of throwing, so a closed connection gives the text so far, or an
    // empty string if nothing came. Bytes that arrive after `end` in the same read are returned as
    // well and are gone for the next call.
    beast::error_code closed;
    asio::read_until(stream, asio::dynamic_buffer(text), end, closed);
    return text;
  }

  static std::string read_message(ClientSocket& socket) {
    beast::flat_buffer message;
    beast::error_code closed;
    socket.read(message, closed);
    // The word `closed` stands for the end of the connection, so a test can list it after the
    // messages it expects.
    return closed ? "closed" : beast::buffers_to_string(message.data());
  }

  std::unique_ptr<Server> server;

 private:
  lumaquill::testing::TemporaryDirectory directory_;
  asio::io_context loop_;
  asio::ssl::context tls_{asio::ssl::context::tls_client};
};

TEST_F(Https, BadRequestsAreAnsweredAndHarmNobody) {
  start([](const Request& request) {
    // A body over the limit still reaches the handler, with a flag set, and the handler picks the
    // 413.
    return json_response({{"body", request.body}}, request.body_too_large ? 413 : 200);
  });
  const std::string chunked = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  // The limit applies to the sum of the chunks: 6 + 6 = 12 bytes are too many, 5 + 5 = 10 just
  // fit. A huge declared length is refused before any body comes, and the client that does send
  // its 3,000,000 bytes must still be able to read its answer.
  const std::vector<std::pair<std::string, const char*>> cases = {
      {"nonsense\r\n\r\n", "400"},
      {"POST / HTTP/1.1\r\nContent-Length: many\r\n\r\n", "400"},
      {chunked + "zz\r\n", "400"},
      {"GET /" + std::string(100'000, 'a') + " HTTP/1.1\r\n\r\n", "431"},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", "413"},
      {"POST / HTTP/1.1\r\nContent-Length: 3000000\r\n\r\n" + std::string(3'000'000, 'a'), "413"},
      {chunked + "6\r\n123456\r\n6\r\n123456\r\n0\r\n\r\n", "413"},
      {chunked + "5\r\n12345\r\n5\r\n12345\r\n0\r\n\r\n", "200"},
      {"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n1234567890", "200"},
  };
  for (const auto& [bytes, status] : cases) {
    auto stream = send(bytes);
    // Waiting for the closing brace means that the refusals also have to carry a JSON object.
    EXPECT_THAT(read_until(stream, "}"), AllOf(StartsWith(std::string("HTTP/1.1 ") + status), EndsWith("}")))
        << bytes.substr(0, 80);
  }
}

TEST_F(Https, AHeadIsAnsweredWithoutABodyAndTheConnectionGoesOn) {
  start([](const Request& request) { return json_response({{"path", request.path}}); });
  // Both requests go out in one write, so the server must keep the second while it answers the
  // first.
  auto stream = send("HEAD /first HTTP/1.1\r\n\r\nGET /second HTTP/1.1\r\n\r\n");
  const auto text = read_until(stream, "}");
  // The search starts at 1 to pass over the status line of the first answer.
  const auto second = text.find("HTTP/1.1 200", 1);
  ASSERT_NE(second, text.npos) << text;
  // The length is that of the body a GET would get: `{"path":"/first"}` has 17 characters. The
  // part must still end with the blank line after the headers.
  EXPECT_THAT(text.substr(0, second), AllOf(HasSubstr("Content-Length: 17"), EndsWith("\r\n\r\n")));
  EXPECT_THAT(text.substr(second), EndsWith(R"({"path":"/second"})"));
}

/// A head with an Authorization header counts as signed in.
Admission admit_signed_in(const Request& head) {
  return Admission{.max_body_bytes = kBodyLimit, .signed_in = !head.header("authorization").empty()};
}

TEST_F(Https, AnAddressKeepsOnlySoManyStrangersAndEverySignedInClient) {
  start(
      [](const Request& request) {
        return json_response({{"path", request.path}});
      },
      {.strangers_per_address = 2, .stranger_grace = 0ms}, admit_signed_in);
  auto member = send("GET /member HTTP/1.1\r\nAuthorization: yes\r\n\r\n");
  // Waiting for the answer makes sure that the server has seen the member's header, and so counts
  // it as signed in, before the strangers arrive.
  EXPECT_THAT(read_until(member, "}"), HasSubstr("/member"));
  auto first_stranger = connect();
  auto second_stranger = connect();
  // The third stranger exceeds the limit of two, and with a grace of 0ms the oldest silent one
  // gives way at once. The first stranger therefore reads nothing, while the second and the member
  // are still served.
  auto third_stranger = get("/third");
  EXPECT_THAT(read_until(third_stranger, "}"), HasSubstr("/third"));

  EXPECT_EQ(read_until(first_stranger, "}"), "");
  asio::write(member, asio::buffer(std::string("GET /again HTTP/1.1\r\nAuthorization: yes\r\n\r\n")));
  EXPECT_THAT(read_until(member, "}"), HasSubstr("/again"));
  asio::write(second_stranger, asio::buffer(std::string("GET /second HTTP/1.1\r\n\r\n")));
  EXPECT_THAT(read_until(second_stranger, "}"), HasSubstr("/second"));
}

TEST_F(Https, AFullServerMakesRoomByAStrangerThenAnIdleMemberAndOnlyThenAnswers503) {
  std::counting_semaphore<> called(0);
  std::latch released(1);
  start(
      [&](const Request& request) {
        // Signals that the request has reached the handler, then holds it there, which keeps its
        // connection busy until the test lets go.
        if (request.path.starts_with("/busy")) {
          called.release();
          released.wait();
        }
        return json_response({{"path", request.path}});
      },
      {.connections = 3}, admit_signed_in);
  auto member = send("GET /member HTTP/1.1\r\nAuthorization: yes\r\n\r\n");
  EXPECT_THAT(read_until(member, "}"), HasSubstr("/member"));
  auto idle_stranger = connect();
  auto busy = get("/busy");
  // Without this wait the next client could arrive while this connection still looks idle, and the
  // wrong one might be closed.
  called.acquire();

  // The three places are held by the member, the silent stranger and `/busy`. This client pushes
  // out the stranger, and `/busy-later` then pushes out the member, who is idle between requests.
  auto newcomer = get("/busy-newcomer");
  called.acquire();
  EXPECT_EQ(read_until(idle_stranger, "}"), "");
  auto later = get("/busy-later");
  called.acquire();
  EXPECT_EQ(read_until(member, "}"), "");

  // Every place is now taken by a request in progress.
  auto turned_away = get("/late");
  EXPECT_THAT(read_until(turned_away, "}"), AllOf(StartsWith("HTTP/1.1 503"), HasSubstr("Retry-After: 1")));
  released.count_down();
  // Besides checking the answers, this waits until the held handlers are done with the local
  // semaphore and latch.
  for (auto* stream : {&busy, &newcomer, &later}) EXPECT_THAT(read_until(*stream, "}"), HasSubstr("/busy"));
}

TEST_F(Https, SlowHandlersDelayNobodyAndFinishBeforeAStop) {
  constexpr int kSlowCalls = 40;
  std::latch all_waiting(kSlowCalls);
  std::latch released(1);
  start([&](const Request& request) {
    if (request.path == "/slow") {
      all_waiting.count_down();
      released.wait();
    }
    return json_response({{"path", request.path}});
  });
  std::vector<Tls> slow;
  for (int index = 0; index < kSlowCalls; ++index) slow.push_back(get("/slow"));
  // Opens only when all 40 handlers are running at the same time. A server that ran fewer at once
  // would hang here.
  all_waiting.wait();
  auto quick = get("/quick");
  EXPECT_THAT(read_until(quick, "}"), HasSubstr("/quick"));

  // With no time allowed, the stop reports false because 40 handlers are still running. It already
  // closes the idle connection of `quick`, but the slow requests must still get their answers,
  // after which a second stop reports true.
  EXPECT_FALSE(server->stop(0ms));
  EXPECT_EQ(read_until(quick, "}"), "");
  released.count_down();
  for (auto& stream : slow) EXPECT_THAT(read_until(stream, "}"), HasSubstr("/slow"));
  EXPECT_TRUE(server->stop(1min));
}

TEST_F(Https, AStreamArrivesPieceByPieceAndLearnsThatItsClientLeft) {
  std::latch first_piece_read(1);
  std::latch endless_ended(1);
  const auto two_pieces = [&](const SendChunk& send_chunk) {
    send_chunk("first");
    // Holds back the rest until the client has read the first piece, which proves that a piece is
    // sent at once and not collected.
    first_piece_read.wait();
    // In chunked encoding a chunk of length zero ends the body, so an empty piece must put nothing
    // on the wire. The client therefore sees `second`, with its length 6, directly before the
    // final `0`.
    send_chunk("");
    send_chunk("second");
  };
  const auto endless = [&](const SendChunk& send_chunk) {
    // Ends when `send_chunk` returns false, the sign that the client has gone.
    while (send_chunk("more")) {
    }
    endless_ended.count_down();
  };
  start([&](const Request& request) {
    return request.path == "/two" ? Response{.stream = two_pieces} : Response{.stream = endless};
  });

  auto stream = get("/two");
  EXPECT_THAT(read_until(stream, "first\r\n"), HasSubstr("chunked"));
  first_piece_read.count_down();
  EXPECT_EQ(read_until(stream, "0\r\n\r\n"), "6\r\nsecond\r\n0\r\n\r\n");

  // Reuses the connection, which works because the first stream was properly ended.
  asio::write(stream, asio::buffer(std::string("GET /endless HTTP/1.1\r\n\r\n")));
  EXPECT_THAT(read_until(stream, "more"), StartsWith("HTTP/1.1 200"));
  // Closes the TCP socket without a TLS goodbye, as a client that vanishes would.
  stream.next_layer().close();
  endless_ended.wait();
  // Destroys the server while the latches that its handlers refer to are still alive.
  server.reset();
}

TEST_F(Https, AWebSocketCarriesMessagesBothWaysUntilEitherSideEndsIt) {
  std::promise<std::shared_ptr<WebSocket>> opened;
  std::promise<std::string> received;
  std::atomic<int> closed = 0;
  start([&](const Request&) {
    return Response{
        .headers = {{"sec-websocket-protocol", "chosen"}},
        .websocket = WebSocketSession{.max_message_bytes = kBodyLimit,
                                      .opened = [&](auto socket) { opened.set_value(std::move(socket)); },
                                      .received = [&](auto text) { received.set_value(std::move(text)); },
                                      .closed = [&] { ++closed; }}};
  });
  const auto open = [&](ClientSocket& client) {
    // A promise takes one value, so each connection needs a new one. It has to be in place before
    // the handshake, during which the server may already call `opened`.
    opened = {};
    auto accepted = opened.get_future();
    beast::websocket::response_type head;
    client.handshake(head, "localhost", "/");
    EXPECT_EQ(head["sec-websocket-protocol"], "chosen");
    return accepted.get();
  };

  ClientSocket client(connect());
  const auto socket = open(client);
  client.write(asio::buffer(std::string("hello")));
  EXPECT_EQ(received.get_future().get(), "hello");
  // The two messages must arrive in order and before the close, even though the close is requested
  // right behind them.
  socket->send("one");
  socket->send("two");
  socket->close(4001, "done");
  for (const auto* expected : {"one", "two", "closed"}) EXPECT_EQ(read_message(client), expected);
  EXPECT_EQ(client.reason().code, 4001);

  ClientSocket greedy(connect());
  open(greedy);
  // Sends 11 bytes against a limit of 10. The message must not reach `received`, whose promise
  // already holds `hello` and would throw on a second value.
  greedy.write(asio::buffer(std::string(kBodyLimit + 1, 'a')));
  EXPECT_EQ(read_message(greedy), "closed");

  ClientSocket idle(connect());
  open(idle);
  EXPECT_TRUE(server->stop(1min));
  // One call for each of the three endings: closed by the server, by an oversized message and by
  // the stop.
  EXPECT_EQ(closed, 3);
  // The test's shared pointer keeps the socket object alive after its connection has ended, and a
  // late send must then do no harm.
  socket->send("too late");
}

}  // namespace
}  // namespace lumaquill::services
