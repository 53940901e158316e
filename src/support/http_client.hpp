#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/result.hpp"
#include "support/url.hpp"

/// Outgoing HTTP. Certificates are checked against the system's store, or the file that SSL_CERT_FILE
/// names, and the system's proxy variables apply. No User-Agent is added and no body is decompressed.
namespace lumaquill {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct HttpResponse {
  int status = 0;
  /// The address that answered, after any redirects.
  Url url;
  /// By lower-case name.
  std::map<std::string, std::string> headers;
  std::optional<std::uint64_t> content_length;
  /// Empty when the body went to `HttpOptions::on_body`.
  std::string body;

  [[nodiscard]] bool ok() const { return status >= 200 && status < 300; }
};

/// A server on this machine that is trusted by its own certificate and by nothing else.
struct PinnedServer {
  std::string host;
  /// The port in its address, and the one it really listens on.
  int port = 0;
  int listening_port = 0;
  std::string certificate_pem;
};

/// Each operation states its own limits.
struct HttpOptions {
  std::chrono::milliseconds connect_timeout = std::chrono::seconds(15);
  /// For everything, redirects and the body included.
  std::chrono::milliseconds total_timeout = std::chrono::seconds(120);
  std::optional<std::uint64_t> max_body_bytes;
  /// Judges each redirect of a GET; `visited` counts the addresses asked so far. Without it a 3xx answer
  /// is returned as it is.
  std::function<Result<void>(const Url& target, std::size_t visited)> allow_redirect;
  /// Sees the final answer's status and headers before any of its body.
  std::function<Result<void>(const HttpResponse&)> on_head;
  /// Takes the body piece by piece, instead of `HttpResponse::body`.
  std::function<Result<void>(std::string_view)> on_body;
  std::stop_token cancel;
  std::optional<PinnedServer> pinned_server;
};

struct HttpError {
  enum class Kind {
    /// The client could not be built.
    setup,
    /// Bad address or header, name resolution, connection, TLS, time-out or a refused redirect.
    no_answer,
    /// The answer began, and its body broke off or timed out.
    interrupted,
    too_large,
    /// `on_head` or `on_body` failed, and `message` is theirs.
    rejected,
    cancelled,
  };
  Kind kind;
  std::string message;
  bool timed_out = false;
  /// The server's certificate is not one that this machine trusts: retrying will not help.
  bool untrusted_certificate = false;
};

using HttpResult = tl::expected<HttpResponse, HttpError>;

/// Sets up TLS, once for the process. `send_http` does so itself; this tells its failure from the others.
[[nodiscard]] Result<void> prepare_tls();

/// Blocks until the answer is complete. Any status is an answer. Safe to call from several threads.
[[nodiscard]] HttpResult send_http(const HttpRequest& request, const HttpOptions& options = {});

}  // namespace lumaquill
