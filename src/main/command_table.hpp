#pragma once

#include "automation/bridge.hpp"
#include "search_pack/state.hpp"
#include "shell/commands.hpp"

namespace lumaquill {

/// The application's own commands: the whole vocabulary of the page towards the host. No capability governs
/// them, so a command that is for one window only checks the label itself.
[[nodiscard]] shell::CommandDispatcher command_dispatcher(search_pack::SearchPackState& search_pack_state,
                                                          automation::AutomationState& automation_state,
                                                          const std::filesystem::path& resource_directory);

}  // namespace lumaquill
