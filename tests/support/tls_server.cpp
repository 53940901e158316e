/*
 * Runs a small HTTPS server for tests: it makes its own certificate, listens on a free loopback
 * port and answers each request with what a given function returns. TlsServer is a thin front for
 * Running, which owns the socket, the certificate files and one thread that serves connections one
 * after another. The respond function runs on that thread, while tests read the recorded requests
 * from their own, so that list is guarded by a mutex. Replies are written as raw text, which lets
 * a script declare a length that its body does not have.
 */
#include "support/tls_server.hpp"

// Asio 1.74 forgets to include this.
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <limits>
#include <list>
#include <mutex>
#include <thread>

#include "platform/child_process.hpp"
#include "platform/file.hpp"
#include "support/temporary_directory.hpp"
#include "support/text.hpp"

namespace lumaquill::testing {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using Tcp = asio::ip::tcp;
using Stream = asio::ssl::stream<Tcp::socket>;

ReceivedRequest read_request(Stream& stream) {
  boost::beast::flat_buffer buffer;
  http::request_parser<http::string_body> parser;
  // Beast's parser limits request bodies by default; this lifts the limit so that a test can send
  // one of any size.
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  http::read(stream, buffer, parser);
  const auto& message = parser.get();
  ReceivedRequest request{
      std::string(message.method_string()), std::string(message.target()), {}, message.body()};
  for (const auto& field : message) {
    // Names are lowered so that tests can look them up in one form. If a header is repeated, the
    // last value stays.
    request.headers[to_ascii_lower(std::string(field.name_string()))] = std::string(field.value());
  }
  return request;
}

// A chunked reply goes out as one chunk with its size in hexadecimal, and declared_length is then
// ignored. Otherwise declared_length replaces the true size: "half" with 8 makes the client wait
// for four bytes that do not come.
std::string wire_form(const Reply& reply) {
  std::string head = fmt::format("HTTP/1.1 {} Scripted\r\nConnection: close\r\n", reply.status);
  for (const auto& [name, value] : reply.headers) head += fmt::format("{}: {}\r\n", name, value);
  if (reply.chunked) {
    return fmt::format("{}Transfer-Encoding: chunked\r\n\r\n{:x}\r\n{}\r\n0\r\n\r\n", head, reply.body.size(),
                       reply.body);
  }
  return fmt::format("{}Content-Length: {}\r\n\r\n{}", head,
                     reply.declared_length.value_or(reply.body.size()), reply.body);
}

}  // namespace

class TlsServer::Running {
 public:
  explicit Running(std::function<Reply(const ReceivedRequest&)> respond) : respond_(std::move(respond)) {
    const std::string key_file = directory_.path() / "key.pem";
    platform::run_program(
        {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj",
         "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", key_file, "-out",
         certificate_file()},
        "")
        .or_else([](const std::string& reason) { throw std::runtime_error(reason); });
    tls_.use_certificate_chain_file(certificate_file());
    tls_.use_private_key_file(key_file, asio::ssl::context::pem);
    // The first accept must be queued before the thread starts, because run() returns at once when
    // it has no work.
    accept_next();
    thread_ = std::jthread([this] { io_.run(); });
  }

  // The thread is joined when its member is destroyed, and that would never end while an accept is
  // pending, so the loop is stopped first.
  ~Running() { io_.stop(); }

  int port() const { return acceptor_.local_endpoint().port(); }
  std::string certificate_file() const { return directory_.path() / "certificate.pem"; }

  std::vector<ReceivedRequest> requests() {
    const std::scoped_lock lock(mutex_);
    return requests_;
  }

 private:
  // The next accept is queued after the current connection has been served, so connections never
  // overlap. A respond function must not throw anything other than system_error, since that would
  // escape the thread and end the process.
  void accept_next() {
    acceptor_.async_accept([this](boost::system::error_code, Tcp::socket socket) {
      try {
        serve(Stream(std::move(socket), tls_));
      } catch (const boost::system::system_error&) {
        // The client distrusted the certificate or had heard enough; that is for its test to judge.
      }
      accept_next();
    });
  }

  void serve(Stream stream) {
    stream.handshake(Stream::server);
    const ReceivedRequest request = read_request(stream);
    {
      // The request is recorded before the reply is written, so a test that holds its answer also
      // finds the request in the list. The lock is released before respond_ runs.
      const std::scoped_lock lock(mutex_);
      requests_.push_back(request);
    }
    const Reply reply = respond_(request);
    asio::write(stream, asio::buffer(wire_form(reply)));
    // Moving the socket out keeps the connection open after the stream is gone. Without this the
    // socket closes on return, which is how a short body ends up interrupted.
    if (reply.then_stall) stalled_.push_back(std::move(stream.next_layer()));
  }

  std::function<Reply(const ReceivedRequest&)> respond_;
  TemporaryDirectory directory_;
  asio::io_context io_;
  asio::ssl::context tls_{asio::ssl::context::tls_server};
  // Port 0 lets the system choose a free port, so several servers can run side by side; port()
  // reads back the choice.
  Tcp::acceptor acceptor_{io_, {asio::ip::address_v4::loopback(), 0}};
  std::list<Tcp::socket> stalled_;
  std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;
  // This stays the last member so that it is destroyed, and thereby joined, first, while
  // everything the thread uses still exists.
  std::jthread thread_;
};

TlsServer::TlsServer(std::function<Reply(const ReceivedRequest&)> respond)
    : running_(std::make_unique<Running>(std::move(respond))) {}

// Defaulted here because Running is a complete type only in this file, and deleting it needs one.
TlsServer::~TlsServer() = default;

int TlsServer::port() const {
  return running_->port();
}

std::string TlsServer::url(const std::string& target) const {
  return fmt::format("https://localhost:{}{}", port(), target);
}

std::string TlsServer::certificate_pem() const {
  return platform::read_file(running_->certificate_file()).value();
}

std::vector<ReceivedRequest> TlsServer::requests() const {
  return running_->requests();
}

// ScopedVariable cannot be copied, so the braces build it directly in the caller's object. The
// caller must keep it for as long as the trust is needed, and let it go before the server whose
// file it names.
ScopedVariable TlsServer::trust() const {
  return {"SSL_CERT_FILE", running_->certificate_file()};
}

}  // namespace lumaquill::testing
