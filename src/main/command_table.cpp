/*
 * Builds the dispatcher through which the page's commands reach the host. A handler receives
 * nothing but the invocation, so those that work on shared state have it bound by reference, and
 * both state objects must outlive the dispatcher. The adapters for search, installation and relay
 * unpack their arguments first and return the first failure, so the modules behind them are called
 * with parsed values only. The automation rows join the same table before it is handed over.
 */
#include "main/command_table.hpp"

#include "automation/commands.hpp"
#include "main/ai_relay.hpp"
#include "main/configuration.hpp"
#include "main/install_download.hpp"
#include "search_pack/commands.hpp"
#include "shell/arguments.hpp"

namespace lumaquill {
namespace {

using search_pack::SearchPackState;
using shell::Invocation;
using Kind = shell::Command::Kind;

Result<Json> search(SearchPackState& state, const Invocation& call) {
  const auto query = shell::string_argument(call, "query");
  RETURN_IF_FAILED(query);
  const auto limit = shell::optional_unsigned_argument(call, "limit");
  RETURN_IF_FAILED(limit);
  return search_pack::search_local_pack(state, *query, *limit);
}

Result<Json> install(SearchPackState& state, const Invocation& call) {
  const auto manifest_url = shell::string_argument(call, "manifestUrl");
  RETURN_IF_FAILED(manifest_url);
  // Built anew for each call, because the local services are read from disk each time: services
  // that announced themselves after the app started are still found.
  const search_pack::ReleaseStorage storage{deployment().at("searchPackUrl"), local_services()};
  return search_pack::install_search_pack(state, storage, *manifest_url);
}

Result<Json> relay(const Invocation& call) {
  const auto request = parse_ai_provider_request(member(call.arguments, "request"));
  // The parser knows only the value, so its error is wrapped here with the command and the
  // argument it belongs to.
  if (!request) return shell::argument_error(call, "request", request.error());
  return request_ai_provider(*request);
}

}  // namespace

shell::CommandDispatcher command_dispatcher(SearchPackState& search_pack_state,
                                            automation::AutomationState& automation_state,
                                            const std::filesystem::path& resource_directory) {
  // One row for each command: its name, its kind and its handler. See docs/host.md.
  std::vector<shell::Command> table = {
      // The opener may take a moment to fail, and the window must not wait for it.
      {"open_install_url", Kind::asynchronous, open_install_url},
      {"download_install_artifact", Kind::synchronous, download_install_artifact},
      {"search_local_pack", Kind::asynchronous, std::bind_front(search, std::ref(search_pack_state))},
      {"search_pack_status", Kind::asynchronous,
       [&search_pack_state](const Invocation&) {
         // The status takes no arguments, hence a lambda that drops the invocation.
         return search_pack::search_pack_status(search_pack_state);
       }},
      {"install_search_pack", Kind::asynchronous, std::bind_front(install, std::ref(search_pack_state))},
      {"request_ai_provider", Kind::asynchronous, relay},
  };
  std::ranges::move(automation::automation_commands(automation_state, resource_directory),
                    std::back_inserter(table));
  return shell::make_dispatcher(std::move(table));
}

}  // namespace lumaquill
