/*
 * Gives the page three commands for desktop notifications, each of which reports a failure with a
 * reason when the notification service cannot be found or used.
 */
#include "shell/plugins/notification.hpp"

#include "platform/notifications.hpp"
#include "shell/arguments.hpp"
#include "shell/context.hpp"
#include "shell/plugins/page_scripts.hpp"

namespace lumaquill::shell {
namespace {

/// Nobody is asked for permission here: what can be missing is the service itself, and the page says so.
Result<void> find_service() {
  return platform::find_notification_service().map_error(
      [](const std::string& reason) { return "桌面通知服务不可用：" + reason; });
}

Result<Json> is_permission_granted(const Invocation&) {
  // A missing service ends in a failure that carries the reason, so this command never answers
  // false.
  RETURN_IF_FAILED(find_service());
  return true;
}

Result<Json> request_permission(const Invocation&) {
  RETURN_IF_FAILED(find_service());
  return "granted";
}

Result<Json> notify(const Invocation& call) {
  const auto title = string_argument(call, "title");
  RETURN_IF_FAILED(title);
  const auto body = string_argument(call, "body");
  RETURN_IF_FAILED(body);
  const auto& config = call.application.context().config;
  // The product name and identifier come from the application's own configuration, and the page
  // supplies only the title and body.
  RETURN_IF_FAILED(platform::show_notification({config.product_name, config.identifier, *title, *body}));
  return nullptr;
}

}  // namespace

Plugin notification_plugin() {
  // As asynchronous commands they run off the main thread, so waiting for the service does not
  // hold up the window.
  constexpr auto kTask = Command::Kind::asynchronous;
  return {"notification",
          make_dispatcher({{"is_permission_granted", kTask, is_permission_granted},
                           {"request_permission", kTask, request_permission},
                           {"notify", kTask, notify}}),
          plugin_page_script("notification.js")};
}

}  // namespace lumaquill::shell
