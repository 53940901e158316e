#pragma once

#include <filesystem>
#include <vector>

#include "automation/bridge.hpp"

namespace lumaquill::automation {

/// The five `automation_…` rows of the command table. They answer also when the bridge is down.
[[nodiscard]] std::vector<shell::Command> automation_commands(AutomationState& state,
                                                              std::filesystem::path resource_directory);

}  // namespace lumaquill::automation
