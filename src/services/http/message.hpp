#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/json.hpp"

/// Requests and responses as plain values. Only the server itself knows about sockets.
namespace lumaquill::services {

/// Names are lower case.
using Headers = std::map<std::string, std::string, std::less<>>;

struct Request {
  std::string method;
  /// Decoded, without the query.
  std::string path;
  /// Decoded, in the order sent. A name may repeat.
  std::vector<std::pair<std::string, std::string>> query;
  Headers headers;
  std::string body;
  /// Set when the server stopped reading at the route's limit.
  bool body_too_large = false;
  /// Set when the server had no room for the body just then.
  bool no_room_for_body = false;
  std::string peer_address;

  /// Fills `path` and `query` from the target of a request line.
  void set_target(std::string_view target);

  /// These are empty when absent.
  [[nodiscard]] std::string_view header(std::string_view name) const;
  [[nodiscard]] std::string_view parameter(std::string_view name) const;
};

/// Sends one piece of a streamed body. False once the client has gone or the server is stopping.
using SendChunk = std::function<bool(std::string_view chunk)>;

/// The server's end of an open WebSocket. Usable from any thread, and harmless once it has closed.
class WebSocket {
 public:
  virtual ~WebSocket() = default;
  virtual void send(std::string text) = 0;
  virtual void close(int code, std::string reason) = 0;
};

/// What to do with an accepted WebSocket. The functions run one at a time, on the connection's thread.
struct WebSocketSession {
  std::size_t max_message_bytes = 1 << 20;
  std::function<void(std::shared_ptr<WebSocket>)> opened;
  std::function<void(std::string text)> received;
  std::function<void()> closed;
};

struct Response {
  int status = 200;
  Headers headers;
  std::string body;
  /// When set, produces the body after the headers have gone out and the request's transaction has ended.
  /// The `Call` is gone by then. The body is chunked unless `headers` has a content-length.
  std::function<void(const SendChunk&)> stream;
  /// When set, accepts the request's upgrade. Name the chosen subprotocol in `headers`.
  std::optional<WebSocketSession> websocket;
};

/// What the server learns from a request's head, before it reads a byte of the body.
struct Admission {
  /// Set when the request is refused as it stands. No body is read for it.
  std::optional<Response> refusal;
  std::size_t max_body_bytes = 0;
  /// Whether the head carries the token of an open session. Such a connection is never pushed out to make
  /// room for a stranger's.
  bool signed_in = false;
};

[[nodiscard]] Response json_response(const Json& body, int status = 200);
[[nodiscard]] Response no_content();

}  // namespace lumaquill::services
