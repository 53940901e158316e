#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "services/http/message.hpp"

namespace lumaquill::services {

struct ServerOptions {
  std::string address;
  /// 0 picks a free one.
  std::uint16_t port = 0;
  std::filesystem::path certificate_file;
  std::filesystem::path key_file;
  std::function<std::size_t(const Request& head)> body_limit;
  std::function<Response(const Request&)> answer;
};

/// An HTTPS and WSS server. Each connection has a thread, so a handler may block for as long as it needs
/// without delaying any other client.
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
