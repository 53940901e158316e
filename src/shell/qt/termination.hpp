#pragma once

#include <functional>

namespace lumaquill::shell {

/// Calls `handler` from the event loop on SIGTERM, SIGINT or SIGHUP, so that logging out loses no more than
/// closing the window does. The same signal a second time ends the process at once.
void on_termination_signal(std::function<void()> handler);

}  // namespace lumaquill::shell
