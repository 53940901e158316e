/*
 * Takes the process from its first check to the running shell. The program's directory is checked
 * first, so a stray copy touches no data; then the data directory is prepared and claimed, and
 * only then is the shell built. A failure on the way ends with status 1, and once the shell has
 * been tried, its text is printed and the status is 101.
 */
#include "main/start_up.hpp"

#include "main/command_table.hpp"
#include "main/configuration.hpp"
#include "main/context_thread.hpp"
#include "main/data_directory.hpp"
#include "main/install_directory.hpp"
#include "main/main_window.hpp"
#include "platform/directories.hpp"
#include "search_pack/directory.hpp"
#include "shell/plugins/notification.hpp"
#include "shell/plugins/updater.hpp"

namespace lumaquill {
namespace {

constexpr int kRefusedStatus = 1;
constexpr int kFatalStatus = 101;

/// State that commands share belongs in this frame, which lasts as long as the process.
std::string run_shell(const Program& program, const std::filesystem::path& data_directory) {
  // Both states are declared before the blueprint and so outlive it, which they must: its
  // dispatcher, setup and exit hooks refer to them.
  search_pack::SearchPackState search_pack_state(search_pack::search_pack_directory());
  automation::AutomationState automation_state;
  shell::Blueprint blueprint{
      .dispatcher = command_dispatcher(search_pack_state, automation_state, program.install_directory),
      .plugins = {shell::updater_plugin(program.install_directory, local_services()),
                  shell::notification_plugin()},
      .setup =
          [&](shell::Desktop& desktop) {
            return main_window_setup(desktop, data_directory, automation_state);
          },
      .on_exit = [&] { automation::clear_automation_on_exit(automation_state); },
  };

  // A faulty configuration file throws in app_config(), and the thread turns that into the failure
  // returned below. Capturing by reference is fine because the call waits for the thread.
  const auto context = build_context_on_thread([&] {
    return shell::Context{app_config(), program.resources.assets, program.resources.window_icon_png};
  });
  if (!context) return context.error();

  blueprint.pinned_server = local_services();
  // Whatever text comes back from the shell is reported as the reason of a failure.
  return "failed to build Lumaquill desktop application: " + program.run_application(blueprint, *context);
}

}  // namespace

int start_host(const Program& program, std::ostream& diagnostics) {
  const auto refuse = [&](const std::string& reason) {
    diagnostics << "Lumaquill refused to start: " << reason << '\n';
    return kRefusedStatus;
  };

  // An executable path that cannot be determined is refused in the same way as a wrong one.
  const auto installed = platform::executable_path().and_then(
      [&](const auto& executable) { return check_install_directory(executable, program.install_directory); });
  if (!installed) return refuse(installed.error());

  const auto data_directory = prepare_data_directory(diagnostics);
  if (!data_directory) {
    diagnostics << "Lumaquill could not prepare its data directory: " << data_directory.error() << '\n';
    return kRefusedStatus;
  }
  // The lock belongs to this frame and so is held for as long as run_shell() runs. In a narrower
  // scope it would be given up while the web view still uses the profile.
  const auto claim = claim_data_directory(*data_directory);
  if (!claim) return refuse(claim.error());

  diagnostics << run_shell(program, *data_directory) << '\n';
  return kFatalStatus;
}

}  // namespace lumaquill
