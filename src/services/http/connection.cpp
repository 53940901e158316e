#include "services/http/connection.hpp"

#include <limits>

#include "support/text.hpp"

namespace lumaquill::services {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace std::chrono_literals;

constexpr auto kHandshakeLimit = 10s;
constexpr auto kIdleLimit = 120s;
constexpr auto kTransferLimit = 120s;
constexpr auto kLingerLimit = 2s;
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
http::response<Body> wire_head(const Response& response, bool keep_alive) {
  http::response<Body> wire;
  wire.version(kHttp11);
  wire.result(static_cast<unsigned>(response.status));
  for (const auto& [name, value] : response.headers) wire.set(name, value);
  wire.keep_alive(keep_alive);
  return wire;
}

bool is_malformed(const beast::error_code& error) {
  return error.category() == make_error_code(http::error::bad_method).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

Response malformed(int status) {
  return json_response({{"code", "INVALID_REQUEST"}, {"message", "The request is not valid HTTP"}}, status);
}

}  // namespace

Connection::Connection(asio::ssl::context& tls, const ServerOptions& options)
    : options_(options), loop_(std::make_shared<asio::io_context>(1)), stream_(*loop_, tls) {
  buffer_.reserve(kReadBufferBytes);
}

asio::ip::tcp::socket& Connection::socket() {
  return stream_.next_layer().socket();
}

template <typename Start>
beast::error_code Connection::await(std::chrono::seconds limit, Start start) {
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
  while (!stopping_ && serve_request()) {
  }
}

void Connection::stop() {
  stopping_ = true;
  asio::post(*loop_, [this] {
    if (!answering_) stream_.next_layer().close();
  });
}

bool Connection::serve_request() {
  answering_ = false;
  Parser parser;
  parser.header_limit(kMaxHeadBytes);
  // The real limit depends on the route, which is not known yet.
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  const auto error =
      await(kIdleLimit, [&](auto done) { http::async_read_header(stream_, buffer_, parser, done); });
  if (is_malformed(error)) refuse_and_close(malformed(error == http::error::header_limit ? 431 : 400));
  if (error) return false;

  auto request = head_of(parser.get());
  beast::error_code gone;
  request.peer_address = socket().remote_endpoint(gone).address().to_string();
  if (!read_body(parser, request)) return false;

  answering_ = true;
  auto response = options_.answer(request);
  if (response.websocket) {
    answering_ = false;
    if (!stopping_) serve_websocket(loop_, stream_, parser.get(), response);
    return false;
  }
  // The answer to a HEAD carries a body like any other, which must not be taken for the next answer.
  const bool keep_alive = parser.get().keep_alive() && request.method != "HEAD" && !stopping_;
  const bool written =
      response.stream ? write_stream(response, keep_alive) : write_response(std::move(response), keep_alive);
  return written && keep_alive;
}

bool Connection::read_body(Parser& parser, Request& request) {
  if (parser.is_done()) return true;
  const auto limit = options_.body_limit(request);
  beast::error_code error = http::error::body_limit;
  if (parser.content_length().value_or(0) <= limit) {
    if (to_ascii_lower(request.header("expect")) == "100-continue") {
      await(kTransferLimit, [&](auto done) { asio::async_write(stream_, asio::buffer(kContinue), done); });
    }
    parser.body_limit(limit);
    error = await(kTransferLimit, [&](auto done) { http::async_read(stream_, buffer_, parser, done); });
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

bool Connection::write_response(Response response, bool keep_alive) {
  auto wire = wire_head<http::string_body>(response, keep_alive);
  if (wire.result() != http::status::no_content) {
    wire.body() = std::move(response.body);
    wire.content_length(wire.body().size());
  }
  return !await(kTransferLimit, [&](auto done) { http::async_write(stream_, wire, done); });
}

bool Connection::write_stream(const Response& response, bool keep_alive) {
  auto wire = wire_head<http::buffer_body>(response, keep_alive);
  if (!wire.has_content_length()) wire.chunked(true);
  http::response_serializer<http::buffer_body> serializer(wire);
  bool open = !await(kTransferLimit, [&](auto done) { http::async_write_header(stream_, serializer, done); });

  const auto write = [&](std::string_view bytes, bool more) {
    wire.body() = {.data = const_cast<char*>(bytes.data()), .size = bytes.size(), .more = more};
    const auto error =
        await(kTransferLimit, [&](auto done) { http::async_write(stream_, serializer, done); });
    return !error || error == http::error::need_buffer;
  };
  // The producer runs even when the client has gone, because it may have something to release.
  response.stream([&](std::string_view chunk) {
    open = open && !stopping_ && (chunk.empty() || write(chunk, true));
    return open;
  });
  return open && write({}, false);
}

// Closing with unread input resets the connection, and the client might never see the refusal.
void Connection::refuse_and_close(Response response) {
  if (!write_response(std::move(response), false)) return;
  const auto deadline = std::chrono::steady_clock::now() + kLingerLimit;
  buffer_.clear();
  const auto discard = [&](auto done) { stream_.async_read_some(buffer_.prepare(kReadBufferBytes), done); };
  while (std::chrono::steady_clock::now() < deadline && !await(kLingerLimit, discard)) {
  }
}

}  // namespace lumaquill::services
