#include "services/http/server.hpp"

#include <fcntl.h>
#include <malloc.h>

#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "services/core/failures.hpp"
#include "services/http/connection.hpp"

namespace lumaquill::services {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using namespace std::chrono_literals;

constexpr auto kPauseAfterFailedAccept = 100ms;
constexpr auto kStrangerSweep = 250ms;
// Refusing costs a handshake, so a flood of newcomers is refused politely only so far.
constexpr int kMaxRefusalsAtOnce = 32;
constexpr auto kRefusalLimit = 2s;
constexpr std::size_t kRefusalReadBytes = 4096;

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

std::string busy_answer() {
  http::response<http::string_body> answer(http::status::service_unavailable, 11);
  answer.set(http::field::content_type, "application/json; charset=utf-8");
  answer.set(http::field::retry_after, "1");
  answer.set(http::field::cache_control, "no-store");
  answer.keep_alive(false);
  answer.body() = to_json_text({{"code", "SERVICE_BUSY"}, {"message", "服务繁忙，请稍后重试"}});
  answer.prepare_payload();
  std::ostringstream text;
  text << answer;
  return text.str();
}

/// Tells a newcomer that there is no room, without a thread of its own. It reads a little of the request,
/// because closing with unread input would reset the connection before the client saw the answer.
class Turnaway : public std::enable_shared_from_this<Turnaway> {
 public:
  Turnaway(tcp::socket socket, asio::ssl::context& tls, std::atomic<int>& count)
      : stream_(beast::tcp_stream(std::move(socket)), tls), count_(count) {
    ++count_;
  }
  ~Turnaway() { --count_; }

  void start() {
    beast::get_lowest_layer(stream_).expires_after(kRefusalLimit);
    stream_.async_handshake(asio::ssl::stream_base::server,
                            [self = shared_from_this()](beast::error_code error) {
                              if (error) return;
                              asio::async_write(self->stream_, asio::buffer(answer()),
                                                [self](beast::error_code written, std::size_t) {
                                                  if (!written) self->discard();
                                                });
                            });
  }

 private:
  static const std::string& answer() {
    static const auto text = busy_answer();
    return text;
  }

  void discard() {
    stream_.async_read_some(asio::buffer(input_),
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (!error) self->discard();
                            });
  }

  beast::ssl_stream<beast::tcp_stream> stream_;
  std::atomic<int>& count_;
  std::array<char, kRefusalReadBytes> input_{};
};

}  // namespace

class Server::Listener {
 public:
  explicit Listener(ServerOptions options)
      : options_(std::move(options)),
        tls_(tls_context(options_)),
        bodies_(options_.limits.body_bytes),
        acceptor_(loop_, tcp::endpoint(asio::ip::make_address(options_.address), options_.port)),
        port_(acceptor_.local_endpoint().port()) {
    close_on_exec(acceptor_.native_handle());
    acceptor_.non_blocking(true);
    await_client();
    sweep_strangers();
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
    asio::ip::address address;
    std::chrono::steady_clock::time_point accepted;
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
    tcp::socket socket(loop_);
    boost::system::error_code gone;
    acceptor_.accept(socket, gone);
    if (gone == asio::error::would_block || gone == asio::error::connection_aborted) return;
    if (gone) throw boost::system::system_error(gone);
    close_on_exec(socket.native_handle());
    socket.set_option(tcp::no_delay(true), gone);
    const auto address = socket.remote_endpoint(gone).address();
    if (gone) return;

    const std::lock_guard lock(mutex_);
    if (!make_room()) {
      if (refusals_ < kMaxRefusalsAtOnce)
        std::make_shared<Turnaway>(std::move(socket), tls_, refusals_)->start();
      return;
    }
    Clients arrived(1);
    const auto client = arrived.begin();
    client->connection = std::make_unique<Connection>(tls_, options_, bodies_);
    const auto protocol = socket.local_endpoint().protocol();
    client->connection->socket().assign(protocol, socket.release());
    client->address = address;
    client->accepted = std::chrono::steady_clock::now();
    client->thread = std::jthread([this, client] { serve(client); });
    clients_.splice(clients_.end(), arrived);
  }

  /// Pushes out the connection that has waited longest for a stranger's request, or else the oldest idle one,
  /// if the newcomer would be one too many. False when none can go.
  bool make_room() {
    const auto live =
        std::ranges::count_if(clients_, [](const Client& client) { return !client.connection->displaced(); });
    if (std::cmp_less(live, options_.limits.connections)) return true;
    auto oldest = std::ranges::find_if(
        clients_, [](const Client& client) { return client.connection->displaceable(); });
    // Only then a signed-in client's idle connection, which it replaces without noticing.
    if (oldest == clients_.end()) {
      oldest = std::ranges::find_if(
          clients_, [](const Client& client) { return client.connection->idle_and_signed_in(); });
    }
    if (oldest == clients_.end()) return false;
    oldest->connection->displace();
    return true;
  }

  /// Pushes out, oldest first, the waiting strangers of each address beyond its share of those past their
  /// grace.
  void limit_strangers() {
    const auto graced = std::chrono::steady_clock::now() - options_.limits.stranger_grace;
    std::map<asio::ip::address, std::size_t> strangers;
    for (auto client = clients_.rbegin(); client != clients_.rend(); ++client) {
      auto& connection = *client->connection;
      if (connection.displaced() || connection.signed_in() || client->accepted > graced) continue;
      auto& count = strangers[client->address];
      if (++count <= options_.limits.strangers_per_address) continue;
      if (connection.displaceable()) {
        connection.displace();
        --count;
      }
    }
  }

  void sweep_strangers() {
    sweeping_.expires_after(kStrangerSweep);
    sweeping_.async_wait([this](boost::system::error_code cancelled) {
      if (cancelled) return;
      {
        const std::lock_guard lock(mutex_);
        limit_strangers();
      }
      sweep_strangers();
    });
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
  BodyBudget bodies_;
  asio::io_context loop_;
  asio::steady_timer sweeping_{loop_};
  tcp::acceptor acceptor_;
  std::uint16_t port_;
  std::mutex mutex_;
  std::condition_variable client_left_;
  Clients clients_;
  std::atomic<int> refusals_ = 0;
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
