/*
 * Sends a request through libcurl and walks redirects itself, with a new `Exchange` for each
 * address. `send_http` checks the headers, fixes one deadline for the whole chain and loops until
 * an answer is final or a step fails. Within an `Exchange`, libcurl calls back during the
 * transfer; the callbacks fill `response_` and leave their reason for stopping in `error_`,
 * `thrown_` or `redirected_`, which `run` reads afterwards. An `Exchange` keeps references to the
 * request and options, so both must outlive it.
 */
#include "support/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>

#include "support/text.hpp"

namespace lumaquill {
namespace {

using Kind = HttpError::Kind;
using Deadline = std::chrono::steady_clock::time_point;
using Headers = decltype(HttpRequest::headers);
using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

tl::unexpected<HttpError> http_failure(Kind kind, std::string message) {
  return tl::unexpected(HttpError{kind, std::move(message)});
}

// The list is released first because libcurl returns the same head when it extends a list, and
// `reset` would then free the very list it keeps.
void append(CurlList& list, const std::string& line) {
  list.reset(curl_slist_append(list.release(), line.c_str()));
}

/// A line break in a header would let its text add headers, or a whole request, of its own.
bool is_sendable(const Headers::value_type& header) {
  using namespace std::string_view_literals;
  // A colon or semicolon in a name would be read as the library's own notation in `set_request`. A
  // NUL would cut the line short, since `append` passes a C string; the `sv` suffix keeps that NUL
  // in the search set.
  const auto& [name, value] = header;
  return !name.empty() && name.find_first_of(":; \r\n\0"sv) == name.npos &&
         value.find_first_of("\r\n\0"sv) == value.npos;
}

bool is_redirect(const HttpResponse& response) {
  const int status = response.status;
  const bool moved = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  return moved && response.headers.contains("location");
}

// Asked twice for the same answer: `finish_head` uses it to stop before the body, and `send_http`
// to go on to the next address. The two must agree, or an answer without its body would be
// returned as final.
bool follows_redirect(const HttpRequest& request, const HttpOptions& options, const HttpResponse& response) {
  return options.allow_redirect && request.method == "GET" && is_redirect(response);
}

/// One request to one address.
class Exchange {
 public:
  Exchange(const HttpRequest& request, const HttpOptions& options, const Url& url)
      : request_(request), options_(options), response_{.url = url} {}

  HttpResult run(Deadline deadline) {
    if (!curl_) return http_failure(Kind::setup, "the HTTP library could not be initialised");
    set_request();
    set_limits(deadline);
    set_trust();
    set_callbacks();
    const CURLcode code = curl_easy_perform(curl_.get());

    // A callback that stops the transfer makes libcurl report a mere write error, so the reasons
    // the callbacks left come before `code`. A followed redirect is such a stop and still counts
    // as success. Cancellation is looked at after success, so an answer that completed first is
    // still returned.
    if (thrown_) std::rethrow_exception(thrown_);
    if (error_) return tl::unexpected(*error_);
    if (code == CURLE_OK || redirected_) return std::move(response_);
    if (options_.cancel.stop_requested()) return http_failure(Kind::cancelled, "the request was cancelled");
    return tl::unexpected(HttpError{.kind = head_complete_ ? Kind::interrupted : Kind::no_answer,
                                    .message = detail_[0] ? detail_ : curl_easy_strerror(code),
                                    .timed_out = code == CURLE_OPERATION_TIMEDOUT,
                                    .untrusted_certificate = code == CURLE_PEER_FAILED_VERIFICATION});
  }

 private:
  template <typename Value>
  void set(CURLoption option, Value value) {
    curl_easy_setopt(curl_.get(), option, value);
  }

  void set_request() {
    set(CURLOPT_URL, response_.url.text.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
    // The body is not copied by libcurl, so it has to stay in place until the transfer ends. Its
    // size is given separately because it may contain NUL bytes.
    if (request_.method == "HEAD") {
      set(CURLOPT_NOBODY, 1L);
    } else if (request_.method != "GET") {
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
      set(CURLOPT_POSTFIELDS, request_.body.data());
    }
    // In the library's notation "Name:" drops a header it would add, and "Name;" sends an empty one.
    append(headers_, "Expect:");
    // Without this, libcurl would label a body as form data when the caller names no type.
    append(headers_, "Content-Type:");
    for (const auto& [name, value] : request_.headers) {
      append(headers_, value.empty() ? name + ";" : name + ": " + value);
    }
    set(CURLOPT_HTTPHEADER, headers_.get());
  }

  void set_limits(Deadline deadline) {
    using std::chrono::milliseconds;
    // Each address gets only what its predecessors left: if the first takes 30 s of 120 s, the
    // second may take 90 s. A deadline already past gives a negative count, which becomes 1 ms
    // below.
    const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
    // Zero would mean no limit.
    set(CURLOPT_TIMEOUT_MS, std::max<long>(left.count(), 1));
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connect_timeout.count()));
    set(CURLOPT_NOSIGNAL, 1L);
  }

  void set_trust() {
    const auto& pinned = options_.pinned_server;
    if (is_loopback(response_.url)) set(CURLOPT_NOPROXY, "*");
    if (pinned && pinned->host == response_.url.host && pinned->port == response_.url.port) {
      curl_blob certificate{const_cast<char*>(pinned->certificate_pem.data()), pinned->certificate_pem.size(),
                            CURL_BLOB_COPY};
      set(CURLOPT_CAINFO_BLOB, &certificate);
      set(CURLOPT_CAINFO, nullptr);
      set(CURLOPT_CAPATH, nullptr);
      append(routes_, fmt::format("::127.0.0.1:{}", pinned->listening_port));
      set(CURLOPT_CONNECT_TO, routes_.get());
    } else if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file) {
      set(CURLOPT_CAINFO, file);
    }
  }

  // libcurl keeps `this` and `detail_` as raw pointers, so the object must not move while it runs.
  // CONNECT headers are suppressed because a proxy's reply would otherwise be taken for the
  // server's head. Progress must be switched on for `is_cancelled` to be called.
  void set_callbacks() {
    set(CURLOPT_ERRORBUFFER, detail_);
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_HEADERFUNCTION, &receive<&Exchange::take_header_line>);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_WRITEFUNCTION, &receive<&Exchange::take_body>);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFODATA, this);
    set(CURLOPT_XFERINFOFUNCTION, &is_cancelled);
  }

  /// An exception must not unwind through the C library, so it waits until the transfer has ended.
  template <bool (Exchange::*take)(std::string_view)>
  static std::size_t receive(char* data, std::size_t, std::size_t size, void* self) {
    auto& exchange = *static_cast<Exchange*>(self);
    try {
      if ((exchange.*take)({data, size})) return size;
    } catch (...) {
      exchange.thrown_ = std::current_exception();
    }
    // Any count other than `size` ends the transfer, for headers as for the body.
    return CURL_WRITEFUNC_ERROR;
  }

  static int is_cancelled(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Exchange*>(self)->options_.cancel.stop_requested();
  }

  // "Location: /a" is stored as "location" with the value "/a", its line break trimmed off. The
  // status line normally has no colon and is passed over. When a name repeats, the last value
  // replaces the earlier ones.
  bool take_header_line(std::string_view line) {
    if (head_complete_) return true;  // a trailer
    if (line == "\r\n" || line == "\n") return finish_head();
    if (const auto colon = line.find(':'); colon != line.npos) {
      response_.headers[to_ascii_lower(line.substr(0, colon))] = trim(line.substr(colon + 1));
    }
    return true;
  }

  bool finish_head() {
    long status = 0;
    curl_easy_getinfo(curl_.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) {
      response_.headers.clear();  // an interim answer; the real one follows
      return true;
    }
    head_complete_ = true;
    response_.status = static_cast<int>(status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) response_.content_length = length;

    redirected_ = follows_redirect(request_, options_, response_);
    // False ends the transfer before the body. `on_head` is not asked about a redirect that will
    // be followed.
    return !redirected_ && (!options_.on_head || accepted(options_.on_head(response_)));
  }

  bool take_body(std::string_view piece) {
    // Counted before the piece is handed on, so the piece that crosses the limit never reaches
    // `on_body`. With a limit of 10, pieces of 6 and 4 bytes pass and one more byte fails.
    received_ += piece.size();
    if (options_.max_body_bytes && received_ > *options_.max_body_bytes) {
      error_ = {Kind::too_large, fmt::format("the answer is larger than {} bytes", *options_.max_body_bytes)};
      return false;
    }
    if (options_.on_body) return accepted(options_.on_body(piece));
    response_.body += piece;
    return true;
  }

  bool accepted(const Result<void>& verdict) {
    if (!verdict) error_ = {Kind::rejected, verdict.error()};
    return verdict.has_value();
  }

  const HttpRequest& request_;
  const HttpOptions& options_;
  HttpResponse response_;
  std::optional<HttpError> error_;
  std::exception_ptr thrown_;
  std::uint64_t received_ = 0;
  bool head_complete_ = false;
  bool redirected_ = false;
  char detail_[CURL_ERROR_SIZE] = {};
  CurlList headers_{nullptr, curl_slist_free_all};
  CurlList routes_{nullptr, curl_slist_free_all};
  // Declared last so that it is destroyed first: the handle still points to both lists and to
  // `detail_`.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl_{curl_easy_init(), curl_easy_cleanup};
};

void drop_credentials(Headers& headers) {
  std::erase_if(headers, [](const auto& header) {
    const std::string name = to_ascii_lower(header.first);
    return name == "authorization" || name == "cookie";
  });
}

bool same_origin(const Url& left, const Url& right) {
  return left.scheme == right.scheme && left.host == right.host && left.port == right.port;
}

}  // namespace

Result<void> prepare_tls() {
  // Initialised once even when threads arrive together. A failure is remembered, and later calls
  // report it again.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) return tl::unexpected(curl_easy_strerror(initialised));
  return {};
}

HttpResult send_http(const HttpRequest& request, const HttpOptions& options) {
  if (const auto ready = prepare_tls(); !ready) return http_failure(Kind::setup, ready.error());
  if (!std::ranges::all_of(request.headers, is_sendable)) {
    return http_failure(Kind::no_answer, "invalid request header");
  }

  const Deadline deadline = std::chrono::steady_clock::now() + options.total_timeout;
  HttpRequest current = request;
  auto url = parse_url(request.url);
  // The first redirect is judged with `visited` at 1, the second at 2. The loop is left for the
  // line below only when `url` holds an error, from the first address or from a redirect target.
  for (std::size_t visited = 1; url; ++visited) {
    auto response = Exchange(current, options, *url).run(deadline);
    if (!response || !follows_redirect(current, options, *response)) return response;

    url = resolve_url(response->url, response->headers.at("location"));
    if (!url) break;
    if (const auto allowed = options.allow_redirect(*url, visited); !allowed) {
      return http_failure(Kind::no_answer, allowed.error());
    }
    // `current` is changed for good, so a chain that comes back to the first origin does not
    // regain its credentials.
    if (!same_origin(*url, response->url)) drop_credentials(current.headers);
  }
  return http_failure(Kind::no_answer, url.error());
}

}  // namespace lumaquill
