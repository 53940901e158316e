#pragma once

#include <string>

#include "support/result.hpp"

/// The desktop's notification service, on the session's D-Bus. Both calls block for a few seconds at most.
namespace lumaquill::platform {

struct Notification {
  std::string application_name;
  /// The name of the application's .desktop file, from which the desktop takes its icon.
  std::string desktop_entry;
  std::string title;
  std::string body;
};

[[nodiscard]] Result<void> find_notification_service();
[[nodiscard]] Result<void> show_notification(const Notification& notification);

}  // namespace lumaquill::platform
