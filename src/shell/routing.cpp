/*
 * Checks a command call from a page and passes it to one dispatcher. A command with a shell prefix
 * and a group goes to the plugin of that name, and needs a capability; others go to the
 * application once the page address has passed.
 */
#include "shell/routing.hpp"

#include <algorithm>

namespace lumaquill::shell {
namespace {

constexpr std::string_view kShellPrefix = "shell:";

struct ShellCommand {
  std::string group;
  std::string name;
};

// The first slash divides the rest: "shell:a/b/c" gives the group "a" and the name "b/c".
std::optional<ShellCommand> parse_shell_command(std::string_view command) {
  if (!command.starts_with(kShellPrefix)) return std::nullopt;
  command.remove_prefix(kShellPrefix.size());
  const auto slash = command.find('/');
  if (slash == command.npos) return std::nullopt;
  return ShellCommand{std::string(command.substr(0, slash)), std::string(command.substr(slash + 1))};
}

// One capability must list both the window and the command; halves from two capabilities do not
// add up.
bool is_allowed(const Invocation& invocation, const ShellCommand& command) {
  const auto allows = [&](const Capability& capability) {
    const auto group = capability.commands.find(command.group);
    return capability.windows.contains(invocation.window_label) && group != capability.commands.end() &&
           group->second.contains(command.name);
  };
  return std::ranges::any_of(invocation.application.context().config.capabilities, allows);
}

}  // namespace

bool is_app_address(std::string_view url) {
  return url.starts_with(kAppOrigin) && (url.size() == kAppOrigin.size() || url[kAppOrigin.size()] == '/');
}

void route_invocation(Invocation invocation, std::string_view page_url, const CommandDispatcher& application,
                      std::span<const Plugin> plugins) {
  // The command is shortened for a plugin below, while failures still quote the full one.
  const std::string called = invocation.command;
  const auto shell_command = parse_shell_command(called);
  if (!is_app_address(page_url) || (shell_command && !is_allowed(invocation, *shell_command))) {
    return invocation.answer(failure("command {} not allowed", called));
  }

  bool handled = false;
  if (shell_command) {
    const auto plugin = std::ranges::find(plugins, shell_command->group, &Plugin::name);
    invocation.command = shell_command->name;
    handled = plugin != plugins.end() && plugin->dispatcher(invocation);
  } else {
    handled = application(invocation);
  }
  if (!handled) invocation.answer(failure("command {} not found", called));
}

}  // namespace lumaquill::shell
