#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include "services/core/registry.hpp"
#include "services/core/router.hpp"

namespace lumaquill::services {

struct Settings {
  std::filesystem::path data_directory;
  std::filesystem::path content_directory;
  std::string public_url;
  /// What the `apikey` header must say. It names the client and is no secret.
  std::string client_key;
  Clock clock = system_time;
};

/// Turns requests into responses, on any number of threads at once.
class Services {
 public:
  /// Prepares the data directory and brings the database up to date. Throws when it cannot.
  Services(const Settings& settings, Registry registry);

  /// How much body to read for a request of which only the head has arrived.
  [[nodiscard]] std::size_t body_limit(const Request& head) const;

  [[nodiscard]] Response answer(const Request& request);

  [[nodiscard]] const Environment& environment() const { return environment_; }

  void listening_on(std::uint16_t port) { environment_.listening_port = port; }

 private:
  [[nodiscard]] Response dispatch(const Request& request, const RouteMatch& match);
  [[nodiscard]] Response run(const Request& request, const RouteMatch& match);

  std::string client_key_;
  DatabasePool databases_;
  Environment environment_;
  Router router_;
  /// Writers queue here, because SQLite would make them poll for its lock.
  std::mutex writer_;
};

}  // namespace lumaquill::services
