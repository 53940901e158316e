/*
 * Calls the desktop's notification service over the user's D-Bus, with a new connection for each
 * call that is flushed and closed on return. Both public functions only choose a method and its
 * arguments; `call_service` does the rest.
 */
#include "platform/notifications.hpp"

#include <systemd/sd-bus.h>

#include <memory>

#include "platform/file.hpp"

namespace lumaquill::platform {
namespace {

constexpr auto kService = "org.freedesktop.Notifications";
constexpr auto kObject = "/org/freedesktop/Notifications";
constexpr std::uint64_t kTimeoutMicroseconds = 5'000'000;

// sd-bus reports errors as negative error numbers. Each step runs only if `outcome` is still good,
// so the first error is the one reported.
template <typename... Arguments>
Result<void> call_service(const char* method, const char* signature, Arguments... arguments) {
  sd_bus* opened = nullptr;
  int outcome = sd_bus_open_user(&opened);
  const std::unique_ptr<sd_bus, decltype(&sd_bus_flush_close_unref)> bus(opened, sd_bus_flush_close_unref);
  if (outcome >= 0) outcome = sd_bus_set_method_call_timeout(bus.get(), kTimeoutMicroseconds);
  if (outcome >= 0) {
    outcome = sd_bus_call_method(bus.get(), kService, kObject, kService, method, nullptr, nullptr, signature,
                                 arguments...);
  }
  if (outcome < 0) return failure("the notification service is unavailable: {}", error_text(-outcome));
  return {};
}

}  // namespace

Result<void> find_notification_service() {
  // Asks for something that shows nothing on the screen; a reply proves that the service is there.
  return call_service("GetServerInformation", "");
}

Result<void> show_notification(const Notification& notification) {
  constexpr std::uint32_t kReplacesNone = 0;
  constexpr unsigned kActions = 0;
  constexpr unsigned kHints = 1;
  constexpr std::int32_t kDefaultLifetime = -1;
  // The signature tells sd-bus how to read the arguments, so their order and types must match it
  // exactly. An array is passed as its count and then its elements: `as` is just 0, while `a{sv}`
  // is 1, the key, the type "s" of the variant and its value.
  return call_service("Notify", "susssasa{sv}i", notification.application_name.c_str(), kReplacesNone, "",
                      notification.title.c_str(), notification.body.c_str(), kActions, kHints,
                      "desktop-entry", "s", notification.desktop_entry.c_str(), kDefaultLifetime);
}

}  // namespace lumaquill::platform
