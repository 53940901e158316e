#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_variable.hpp"

namespace lumaquill::testing {

struct ReceivedRequest {
  std::string method;
  std::string target;
  /// By lower-case name.
  std::map<std::string, std::string> headers;
  std::string body;
};

/// What the server sends. The connection closes after it.
struct Reply {
  int status = 200;
  std::map<std::string, std::string> headers;
  std::string body;
  /// A Content-Length other than the body's own, for an answer that breaks off.
  std::optional<std::size_t> declared_length;
  /// Keeps the connection open and silent afterwards, until the server ends.
  bool then_stall = false;
  /// Sends the body without saying beforehand how long it is.
  bool chunked = false;
};

/// An HTTPS server on a free loopback port, with a fresh self-signed certificate for localhost.
/// Link `lumaquill_tls_server`.
class TlsServer {
 public:
  /// `respond` runs on the server's thread, for one request at a time.
  explicit TlsServer(std::function<Reply(const ReceivedRequest&)> respond);
  ~TlsServer();

  [[nodiscard]] int port() const;
  [[nodiscard]] std::string url(const std::string& target = "/") const;
  [[nodiscard]] std::string certificate_pem() const;
  [[nodiscard]] std::vector<ReceivedRequest> requests() const;

  /// Makes the HTTP client trust this server for as long as the result lives.
  [[nodiscard]] ScopedVariable trust() const;

 private:
  class Running;
  std::unique_ptr<Running> running_;
};

}  // namespace lumaquill::testing
