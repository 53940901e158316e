#include "services/http/server.hpp"

#include <fcntl.h>
#include <malloc.h>

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "services/core/failures.hpp"
#include "services/http/connection.hpp"

namespace lumaquill::services {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using namespace std::chrono_literals;

constexpr std::size_t kMaxConnections = 1000;
constexpr auto kPauseAfterFailedAccept = 100ms;

asio::ssl::context tls_context(const ServerOptions& options) {
  asio::ssl::context tls(asio::ssl::context::tls_server);
  SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
  tls.use_certificate_chain_file(options.certificate_file);
  tls.use_private_key_file(options.key_file, asio::ssl::context::pem);
  return tls;
}

/// Handlers start child processes, which must not keep a socket alive.
void close_on_exec(int descriptor) {
  ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

}  // namespace

class Server::Listener {
 public:
  explicit Listener(ServerOptions options)
      : options_(std::move(options)),
        tls_(tls_context(options_)),
        acceptor_(loop_, tcp::endpoint(asio::ip::make_address(options_.address), options_.port)),
        port_(acceptor_.local_endpoint().port()) {
    close_on_exec(acceptor_.native_handle());
    await_client();
    accepting_ = std::jthread([this] { loop_.run(); });
  }

  [[nodiscard]] std::uint16_t port() const { return port_; }

  bool stop(std::chrono::milliseconds patience) {
    loop_.stop();
    if (accepting_.joinable()) accepting_.join();
    acceptor_.close();
    std::unique_lock lock(mutex_);
    for (auto& client : clients_) client.connection->stop();
    return client_left_.wait_for(lock, patience, [this] { return clients_.empty(); });
  }

 private:
  struct Client {
    std::unique_ptr<Connection> connection;
    std::jthread thread;
  };
  using Clients = std::list<Client>;

  void await_client() {
    acceptor_.async_wait(tcp::acceptor::wait_read, [this](boost::system::error_code) {
      try {
        accept();
      } catch (const std::exception& error) {
        // Out of descriptors or threads: the clients that are being served will free some.
        log_failure("accepting a connection", error.what());
        std::this_thread::sleep_for(kPauseAfterFailedAccept);
      }
      await_client();
    });
  }

  void accept() {
    Clients arrived(1);
    const auto client = arrived.begin();
    client->connection = std::make_unique<Connection>(tls_, options_);
    auto& socket = client->connection->socket();
    boost::system::error_code gone;
    acceptor_.non_blocking(true);
    acceptor_.accept(socket, gone);
    if (gone == asio::error::would_block || gone == asio::error::connection_aborted) return;
    if (gone) throw boost::system::system_error(gone);
    close_on_exec(socket.native_handle());
    socket.set_option(tcp::no_delay(true), gone);

    const std::lock_guard lock(mutex_);
    if (clients_.size() >= kMaxConnections) return;
    client->thread = std::jthread([this, client] { serve(client); });
    clients_.splice(clients_.end(), arrived);
  }

  void serve(Clients::iterator client) {
    try {
      client->connection->serve();
    } catch (const std::exception& error) {
      log_failure("serving a connection", error.what());
    }
    // A thread cannot join itself, so each one that ends joins the one that ended before it.
    std::jthread previous;
    {
      const std::lock_guard lock(mutex_);
      previous = std::exchange(last_ended_, std::move(client->thread));
      clients_.erase(client);
      client_left_.notify_all();
    }
    // The allocator keeps what a connection freed, so without this a burst of clients would stay resident.
    ::malloc_trim(0);
  }

  ServerOptions options_;
  asio::ssl::context tls_;
  asio::io_context loop_;
  tcp::acceptor acceptor_;
  std::uint16_t port_;
  std::mutex mutex_;
  std::condition_variable client_left_;
  Clients clients_;
  std::jthread last_ended_;
  std::jthread accepting_;
};

Server::Server(ServerOptions options) : listener_(std::make_unique<Listener>(std::move(options))) {}

Server::~Server() {
  while (!stop(1s)) {
  }
}

std::uint16_t Server::port() const {
  return listener_->port();
}

bool Server::stop(std::chrono::milliseconds patience) {
  return listener_->stop(patience);
}

}  // namespace lumaquill::services
