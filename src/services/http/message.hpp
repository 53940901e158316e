#pragma once

#include <functional>
#include <map>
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
  std::string peer_address;

  /// These are empty when absent.
  [[nodiscard]] std::string_view header(std::string_view name) const;
  [[nodiscard]] std::string_view parameter(std::string_view name) const;
};

/// Sends one piece of a streamed body. False once the client has gone or the server is stopping.
using SendChunk = std::function<bool(std::string_view chunk)>;

struct Response {
  int status = 200;
  Headers headers;
  std::string body;
  /// When set, produces the body after the headers have gone out and the request's transaction has ended.
  std::function<void(const SendChunk&)> stream;
};

[[nodiscard]] Response json_response(const Json& body, int status = 200);

}  // namespace lumaquill::services
