#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/core/call.hpp"
#include "support/result.hpp"

namespace lumaquill::services {

/// The operator's SMTP relay. `url` is smtps://HOST[:PORT] for TLS from the first byte, or
/// smtp://HOST[:PORT], which is upgraded with STARTTLS: always for a relay elsewhere, so that the password
/// never crosses the network in the clear, and when offered for one on this machine.
struct MailRelay {
  std::string url;
  std::string user;
  std::string sender;
  std::string password;
};

/// Replaces the setting, or with nothing removes it. The password is stored sealed.
[[nodiscard]] Result<void> save_mail_relay(const Environment& environment,
                                           const std::optional<MailRelay>& relay);

[[nodiscard]] std::optional<MailRelay> load_mail_relay(const Environment& environment, Database& db);

/// Hands one message to the relay, stopping early once `cancelled` is set. The relay's certificate is checked
/// against the system's store, or the file that SSL_CERT_FILE names. The failure says what went wrong,
/// never the password.
[[nodiscard]] Result<void> send_through_relay(const MailRelay& relay, const std::string& recipient,
                                              const std::string& message, const std::atomic<bool>& cancelled);

/// Sends mail on a thread of its own, so that a slow or absent relay holds up no request. A message that
/// cannot be delivered is tried again a few times and then given up, with each failure logged; it waits in
/// the outbox all along.
class MailCarrier {
 public:
  MailCarrier();
  MailCarrier(const MailCarrier&) = delete;
  MailCarrier& operator=(const MailCarrier&) = delete;
  ~MailCarrier();

  /// `name` is the message's file under the data directory. A message is sent only while that file still
  /// holds it, and one of the same name that waits is dropped. Nothing is sent while no relay is set.
  void post(const Environment& environment, std::string name, std::string recipient, std::string message);

 private:
  struct Letter {
    std::string name;
    std::string recipient;
    std::string message;
    int attempts = 0;
    std::chrono::steady_clock::time_point due;
  };

  void deliver();
  void try_to_send(Letter letter);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Letter> letters_;
  const Environment* environment_ = nullptr;
  std::atomic<bool> stopping_ = false;
  std::thread worker_;
};

}  // namespace lumaquill::services
