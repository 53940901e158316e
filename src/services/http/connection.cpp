#include "services/http/connection.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "support/text.hpp"

namespace lumaquill::services {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace std::chrono_literals;

constexpr auto kHandshakeLimit = 5s;
// A client that has shown a token may keep its connection for its next request; a stranger is not waited
// for as long, since connections are a limited good.
constexpr auto kIdleLimit = 120s;
constexpr auto kStrangerIdleLimit = 10s;
// Once a head has begun, all of it comes in one or two packets from any honest client.
constexpr auto kHeadLimit = 5s;
// A body must keep coming at this rate, after a start.
constexpr auto kBodyStartLimit = 10s;
constexpr std::uint64_t kSlowestBodyBytesPerSecond = 32 << 10;
constexpr auto kRoomForBodyPatience = 10s;
constexpr auto kTransferLimit = 120s;
constexpr auto kLingerLimit = 2s;
// Twice the largest body that any route takes, so that an upload refused from its head, such as one with an
// expired token or just over its limit, still reads its refusal instead of a reset.
constexpr std::size_t kLingerBytes = 32 << 20;
// Room for a filter on several hundred ids.
constexpr std::uint32_t kMaxHeadBytes = 64 * 1024;
constexpr std::size_t kReadBufferBytes = 16 * 1024;
constexpr unsigned kHttp11 = 11;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

Request head_of(const WireRequest& wire) {
  Request request{.method = std::string(wire.method_string())};
  request.set_target(std::string(wire.target()));
  for (const auto& field : wire) {
    auto& value = request.headers[to_ascii_lower(std::string(field.name_string()))];
    value += (value.empty() ? "" : ", ") + std::string(field.value());
  }
  return request;
}

template <typename Body>
http::response<Body> wire_head(const Response& response, bool keep_alive, std::chrono::seconds idle_limit) {
  http::response<Body> wire;
  wire.version(kHttp11);
  wire.result(static_cast<unsigned>(response.status));
  for (const auto& [name, value] : response.headers) wire.set(name, value);
  wire.keep_alive(keep_alive);
  // So that a client does not send its next request on a connection that is being closed.
  if (keep_alive) wire.set(http::field::keep_alive, fmt::format("timeout={}", idle_limit.count() - 1));
  return wire;
}

bool is_malformed(const beast::error_code& error) {
  return error.category() == make_error_code(http::error::bad_method).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

Response malformed(int status) {
  return json_response({{"code", "INVALID_REQUEST"}, {"message", "The request is not valid HTTP"}}, status);
}

std::chrono::milliseconds body_limit_for(std::uint64_t bytes) {
  return kBodyStartLimit + std::chrono::seconds(bytes / kSlowestBodyBytesPerSecond);
}

}  // namespace

Connection::Connection(asio::ssl::context& tls, const ServerOptions& options, BodyBudget& bodies)
    : options_(options), bodies_(bodies), loop_(std::make_shared<asio::io_context>(1)), stream_(*loop_, tls) {
  buffer_.reserve(kReadBufferBytes);
}

asio::ip::tcp::socket& Connection::socket() {
  return stream_.next_layer().socket();
}

template <typename Start>
beast::error_code Connection::await(std::chrono::milliseconds limit, Start start) {
  beast::error_code outcome;
  stream_.next_layer().expires_after(limit);
  start([&outcome](beast::error_code error, auto...) { outcome = error; });
  loop_->restart();
  loop_->run();
  return outcome;
}

void Connection::serve() {
  const auto handshake = [&](auto done) { stream_.async_handshake(asio::ssl::stream_base::server, done); };
  if (await(kHandshakeLimit, handshake)) return;
  while (!stopping_ && !displaced_ && serve_request()) {
  }
}

void Connection::stop() {
  stopping_ = true;
  asio::post(*loop_, [this] {
    if (!answering_) stream_.next_layer().close();
  });
}

bool Connection::displaceable() const {
  return !signed_in_ && !displaced_ && phase_ != Phase::busy;
}

bool Connection::idle_and_signed_in() const {
  return signed_in_ && !displaced_ && phase_ == Phase::idle;
}

void Connection::displace() {
  displaced_ = true;
  asio::post(*loop_, [this] {
    if (phase_ == Phase::idle || (!signed_in_ && phase_ != Phase::busy)) stream_.next_layer().close();
  });
}

std::chrono::seconds Connection::idle_limit() const {
  return signed_in_ ? kIdleLimit : kStrangerIdleLimit;
}

bool Connection::await_head(Parser& parser) {
  if (buffer_.size() == 0) {
    phase_ = Phase::idle;
    const auto first_bytes = [&](auto done) {
      stream_.async_read_some(buffer_.prepare(kReadBufferBytes),
                              [this, done](beast::error_code error, std::size_t size) {
                                buffer_.commit(size);
                                done(error);
                              });
    };
    if (await(idle_limit(), first_bytes)) return false;
  }
  phase_ = Phase::head;
  const auto error =
      await(kHeadLimit, [&](auto done) { http::async_read_header(stream_, buffer_, parser, done); });
  phase_ = Phase::busy;
  if (is_malformed(error)) refuse_and_close(malformed(error == http::error::header_limit ? 431 : 400));
  return !error;
}

bool Connection::serve_request() {
  answering_ = false;
  Parser parser;
  parser.header_limit(kMaxHeadBytes);
  // The real limit depends on the route, which is not known yet.
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  if (!await_head(parser)) return false;

  auto request = head_of(parser.get());
  beast::error_code gone;
  request.peer_address = socket().remote_endpoint(gone).address().to_string();
  const bool head_only = request.method == "HEAD";
  auto admission = options_.admit(request);
  if (admission.signed_in) signed_in_ = true;
  if (admission.refusal) {
    if (!parser.is_done()) {
      refuse_and_close(std::move(*admission.refusal));
      return false;
    }
    const bool keep_alive = parser.get().keep_alive() && !stopping_;
    return went_on(write_response(std::move(*admission.refusal), keep_alive, head_only), keep_alive);
  }
  BodyBudget::Share room;
  if (!read_body(parser, request, admission, room)) return false;

  answering_ = true;
  auto response = options_.answer(request);
  if (response.websocket) {
    answering_ = false;
    if (!stopping_) serve_websocket(loop_, stream_, parser.get(), response);
    return false;
  }
  const bool keep_alive = parser.get().keep_alive() && !stopping_;
  const bool written = response.stream ? write_stream(response, keep_alive, head_only)
                                       : write_response(std::move(response), keep_alive, head_only);
  return went_on(written, keep_alive);
}

bool Connection::went_on(bool written, bool keep_alive) {
  if (written && !keep_alive && !stopping_) linger();
  return written && keep_alive;
}

bool Connection::read_body(Parser& parser, Request& request, const Admission& admission,
                           BodyBudget::Share& room) {
  if (parser.is_done()) return true;
  const auto limit = admission.max_body_bytes;
  const auto expected = parser.content_length().value_or(limit);
  beast::error_code error = http::error::body_limit;
  if (expected <= limit) {
    if (!bodies_.take(expected, kRoomForBodyPatience, room)) {
      request.no_room_for_body = true;
      refuse_and_close(options_.answer(request));
      return false;
    }
    if (to_ascii_lower(request.header("expect")) == "100-continue") {
      await(kTransferLimit, [&](auto done) { asio::async_write(stream_, asio::buffer(kContinue), done); });
    }
    parser.body_limit(limit);
    error =
        await(body_limit_for(expected), [&](auto done) { http::async_read(stream_, buffer_, parser, done); });
  }
  if (error == http::error::body_limit) {
    request.body_too_large = true;
    refuse_and_close(options_.answer(request));
  } else if (is_malformed(error)) {
    refuse_and_close(malformed(400));
  }
  request.body = std::move(parser.get().body());
  return !error;
}

// The answer to a HEAD says what a GET would get, without its body.
bool Connection::write_response(Response response, bool keep_alive, bool head_only) {
  const auto write = [&](auto& wire) {
    return !await(kTransferLimit, [&](auto done) { http::async_write(stream_, wire, done); });
  };
  if (head_only) {
    auto wire = wire_head<http::empty_body>(response, keep_alive, idle_limit());
    if (wire.result() != http::status::no_content) wire.content_length(response.body.size());
    return write(wire);
  }
  auto wire = wire_head<http::string_body>(response, keep_alive, idle_limit());
  if (wire.result() != http::status::no_content) {
    wire.body() = std::move(response.body);
    wire.content_length(wire.body().size());
  }
  return write(wire);
}

bool Connection::write_stream(const Response& response, bool keep_alive, bool head_only) {
  auto wire = wire_head<http::buffer_body>(response, keep_alive, idle_limit());
  if (!wire.has_content_length() && !head_only) wire.chunked(true);
  http::response_serializer<http::buffer_body> serializer(wire);
  bool open = !await(kTransferLimit, [&](auto done) { http::async_write_header(stream_, serializer, done); });
  // The producer runs even when the client has gone, because it may have something to release.
  if (head_only) {
    response.stream([](std::string_view) { return false; });
    return open;
  }

  const auto write = [&](std::string_view bytes, bool more) {
    wire.body() = {.data = const_cast<char*>(bytes.data()), .size = bytes.size(), .more = more};
    const auto error =
        await(kTransferLimit, [&](auto done) { http::async_write(stream_, serializer, done); });
    return !error || error == http::error::need_buffer;
  };
  response.stream([&](std::string_view chunk) {
    open = open && !stopping_ && (chunk.empty() || write(chunk, true));
    return open;
  });
  return open && write({}, false);
}

void Connection::refuse_and_close(Response response) {
  if (write_response(std::move(response), false, false)) linger();
}

// Closing with unread input resets the connection, and the client might lose the end of the answer, or never
// see a refusal. So the server says it is done and reads what still comes until the client closes too. What
// is discarded meanwhile is bounded, so that a refused upload costs little.
void Connection::linger() {
  // Nothing is left to lose, so the connection may make room for another meanwhile.
  phase_ = Phase::idle;
  beast::error_code ignored;
  socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  const auto deadline = std::chrono::steady_clock::now() + kLingerLimit;
  std::size_t discarded = 0;
  std::array<char, kReadBufferBytes> input{};
  const auto discard = [&](auto done) {
    stream_.next_layer().async_read_some(asio::buffer(input),
                                         [&discarded, done](beast::error_code error, std::size_t size) {
                                           discarded += size;
                                           done(error);
                                         });
  };
  while (discarded < kLingerBytes) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms || await(left, discard)) return;
  }
}

}  // namespace lumaquill::services
