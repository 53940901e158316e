#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/core/call.hpp"

namespace lumaquill::services::remote_tools {

/// The page's limit, in both directions.
constexpr std::size_t kLargestMessageBytes = 32 << 20;

/// A learner's running page, for as long as its one socket is open. Thread-safe.
class Device {
 public:
  struct Identity {
    std::string user_id;
    std::string session_id;
    std::string id;
    std::string name;
  };

  explicit Device(Identity who) : identity(std::move(who)) {}

  void opened(std::shared_ptr<WebSocket> socket);
  void received(const std::string& text);
  /// Ends every request that waits. Harmless when the socket has closed by itself.
  void disconnect(const std::string& reason);

  /// Has the page run an article method and returns its result; its failure is thrown as a `Refusal`.
  /// `check_grant` runs now and then during the wait, and calls the request off by throwing.
  [[nodiscard]] Json ask(const std::string& method, const Json& params, const Clock& clock,
                         const std::function<void()>& check_grant);

  const Identity identity;

 private:
  void begin(const std::string& request_id, std::string message);
  /// Null while the page is still at work.
  [[nodiscard]] Json await_answer(const std::string& request_id);
  void cancel(const std::string& request_id);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::shared_ptr<WebSocket> socket_;
  /// By request id: null until the answer has come.
  std::map<std::string, Json> answers_;
};

/// The devices that are online. Thread-safe.
class Devices {
 public:
  /// Takes the place of an earlier connection of the same device.
  void add(const std::shared_ptr<Device>& device);
  void remove(const std::shared_ptr<Device>& device);

  /// The caller's. A socket outlives the token that opened it, so one whose session has ended is closed here.
  [[nodiscard]] std::vector<std::shared_ptr<Device>> of_caller(const Call& call);

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<Device>> online_;
};

}  // namespace lumaquill::services::remote_tools
