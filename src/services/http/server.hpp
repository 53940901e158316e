#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "services/http/message.hpp"

namespace lumaquill::services {

/// What one server holds at once.
struct ServerLimits {
  /// Each has a thread.
  std::size_t connections = 1000;
  /// Connections from one address on which no token has come yet, once they are older than `stranger_grace`.
  /// The oldest of any more that are waiting for a request are closed.
  std::size_t strangers_per_address = 64;
  /// Long enough for an honest client to shake hands and send its request, so that a burst of them from one
  /// address is not taken for a crowd of idle strangers.
  std::chrono::milliseconds stranger_grace{2000};
  /// The bodies above a small size that are read or being answered, together.
  std::size_t body_bytes = 32 << 20;
};

struct ServerOptions {
  std::string address;
  /// 0 picks a free one.
  std::uint16_t port = 0;
  std::filesystem::path certificate_file;
  std::filesystem::path key_file;
  std::function<Admission(const Request& head)> admit;
  std::function<Response(const Request&)> answer;
  ServerLimits limits;
};

/// An HTTPS and WSS server. Each connection has a thread, so a handler may block for as long as it needs
/// without delaying any other client.
///
/// When it is full, a new connection pushes out the oldest one that is still waiting for a stranger's
/// request, so that a crowd of slow or idle strangers cannot shut anyone out. Only when there is none does it
/// push out the oldest idle connection of a client that has shown a valid token, and only when every
/// connection is busy is a newcomer answered 503. Apart from that, each address keeps only so many strangers'
/// connections that are past their grace.
class Server {
 public:
  /// Listens at once. Throws when it cannot.
  explicit Server(ServerOptions options);
  /// Stops, and waits for the handlers however long they take.
  ~Server();

  [[nodiscard]] std::uint16_t port() const;

  /// Takes no more requests and lets those that are running finish. False if some outlast `patience`.
  bool stop(std::chrono::milliseconds patience);

 private:
  class Listener;
  std::unique_ptr<Listener> listener_;
};

}  // namespace lumaquill::services
