#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <memory>

#include "services/http/body_budget.hpp"
#include "services/http/server.hpp"

namespace lumaquill::services {

using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;
using WireRequest = boost::beast::http::request<boost::beast::http::string_body>;

/// One client's connection. Its thread runs an event loop of its own for one operation at a time, which
/// reads like blocking code and still has time limits.
class Connection {
 public:
  Connection(boost::asio::ssl::context& tls, const ServerOptions& options, BodyBudget& bodies);

  [[nodiscard]] boost::asio::ip::tcp::socket& socket();

  /// Answers requests until the client leaves or `stop` is called.
  void serve();

  /// Closes the connection once the answer in progress, if any, is out. Callable from any thread.
  void stop();

  /// Whether the client has asked for nothing yet, or is between requests, and has never shown a token.
  /// Such a connection may make room for another. Callable from any thread.
  [[nodiscard]] bool displaceable() const;

  /// Whether a signed-in client is between requests, so that closing the connection costs it only a new one.
  [[nodiscard]] bool idle_and_signed_in() const;

  /// Ends a connection that is displaceable or idle, and any other once its request is answered. Callable
  /// from any thread.
  void displace();

  [[nodiscard]] bool displaced() const { return displaced_; }
  [[nodiscard]] bool signed_in() const { return signed_in_; }

 private:
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;
  enum class Phase { handshake, idle, head, busy };

  template <typename Start>
  boost::beast::error_code await(std::chrono::milliseconds limit, Start start);

  /// Each of these returns whether the connection can go on.
  bool serve_request();
  [[nodiscard]] std::chrono::seconds idle_limit() const;
  bool await_head(Parser& parser);
  bool read_body(Parser& parser, Request& request, const Admission& admission, BodyBudget::Share& share);
  bool write_response(Response response, bool keep_alive, bool head_only);
  bool write_stream(const Response& response, bool keep_alive, bool head_only);

  /// Whether the connection goes on after an answer; when it does not, ends it so that the answer arrives.
  bool went_on(bool written, bool keep_alive);
  void refuse_and_close(Response response);
  void linger();

  const ServerOptions& options_;
  BodyBudget& bodies_;
  /// Shared, because a `WebSocket` that an area still holds posts to it.
  std::shared_ptr<boost::asio::io_context> loop_;
  TlsStream stream_;
  boost::beast::flat_buffer buffer_;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> displaced_ = false;
  std::atomic<bool> signed_in_ = false;
  std::atomic<Phase> phase_ = Phase::handshake;
  bool answering_ = false;
};

/// Accepts the upgrade and runs the session to its end.
void serve_websocket(const std::shared_ptr<boost::asio::io_context>& loop, TlsStream& stream,
                     const WireRequest& upgrade, const Response& response);

}  // namespace lumaquill::services
