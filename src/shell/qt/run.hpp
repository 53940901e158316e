#pragma once

#include "shell/blueprint.hpp"

namespace lumaquill::shell {

/// Gives the main thread to the event loop until the last window has closed, then ends the process. It does
/// not return, so whatever the caller owns stays valid for tasks that are still running. Only a failure to
/// build the application comes back.
[[nodiscard]] std::string run_application(const Blueprint& blueprint, const Context& context);

}  // namespace lumaquill::shell
