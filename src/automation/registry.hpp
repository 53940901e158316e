#pragma once

#include <future>
#include <map>
#include <mutex>

#include "automation/protocol.hpp"
#include "support/time.hpp"

namespace lumaquill::automation {

struct AutomationAccount {
  std::string owner_id;
  /// Changes with every sign-in, so an approval never outlives the session that gave it.
  std::string session_key;

  bool operator==(const AutomationAccount&) const = default;
};

/// Who is signed in, which tools they have approved, and which requests wait for the page. All of it lives
/// in memory only. Every operation is one step under one lock, and none waits.
class AutomationRegistry {
 public:
  struct Registered {
    /// The `AutomationRequestEvent` for the page.
    Json event;
    std::future<AutomationResponse> reply;
  };

  explicit AutomationRegistry(Clock clock = system_time) : clock_(std::move(clock)) {}

  [[nodiscard]] Outcome<Registered> register_pending_request(AutomationRequest request,
                                                             const std::string& id);

  /// False when it had been answered already.
  bool remove_pending_request(const std::string& id);

  /// Passes the page's answer on. False when no such request is waiting.
  [[nodiscard]] bool respond(const std::string& id, AutomationResponse response);

  // These three give the `AutomationConnectionsSnapshot`, which holds no token.

  /// Any change drops every connection and ends every request.
  Json set_automation_account(std::optional<AutomationAccount> account);
  Json revoke(const std::string& connection_id);
  [[nodiscard]] Json connections() const;

 private:
  struct AutomationConnection {
    std::string id;
    std::string token;
    std::string name;
    Scopes scopes;
    Time created_at;
  };

  struct PendingAutomationRequest {
    /// The tool that sent it, or without an id the one that asks to be approved.
    AutomationConnection connection;
    std::promise<AutomationResponse> reply;

    [[nodiscard]] bool asks_to_connect() const { return connection.id.empty(); }
  };

  [[nodiscard]] Outcome<AutomationConnection> requested_connection(const Json& params) const;
  [[nodiscard]] Outcome<AutomationConnection> approved_connection(const AutomationRequest& request) const;
  [[nodiscard]] AutomationResponse approve(AutomationConnection requested, const Json& verdict);
  [[nodiscard]] Json snapshot() const;

  Clock clock_;
  mutable std::mutex mutex_;
  std::optional<AutomationAccount> account_;
  std::vector<AutomationConnection> connections_;
  std::map<std::string, PendingAutomationRequest> pending_;
};

}  // namespace lumaquill::automation
