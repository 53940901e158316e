#pragma once

#include <semaphore>

#include "automation/bridge_handle.hpp"
#include "automation/registry.hpp"
#include "shell/commands.hpp"

/// The local bridge: lets a program of the same user ask the page for what the learner has approved.
namespace lumaquill::automation {

inline constexpr std::string_view kPageWindowLabel = "main";
inline constexpr std::ptrdiff_t kMaxClients = 4;

struct Timeouts {
  /// For a client to send its line, and again to take its answer.
  std::chrono::milliseconds client = std::chrono::seconds(15);
  std::chrono::milliseconds page = std::chrono::seconds(120);
};

/// The registry's lock and `bridge_mutex` are never held together.
struct AutomationState {
  AutomationRegistry registry;
  Timeouts timeouts;
  std::counting_semaphore<kMaxClients> permits{kMaxClients};
  std::mutex bridge_mutex;
  std::unique_ptr<AutomationBridgeHandle> bridge;
};

/// The discovery file goes into the folder "Lumaquill" of the local application data.
[[nodiscard]] Result<void> start_automation_bridge(AutomationState& state, shell::Application& application);

/// Answers what is pending, and withdraws the socket and its discovery file.
void clear_automation_on_exit(AutomationState& state);

}  // namespace lumaquill::automation
