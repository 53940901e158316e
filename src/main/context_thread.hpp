#pragma once

#include <functional>

#include "shell/context.hpp"
#include "support/result.hpp"

namespace lumaquill {

/// Runs `build` on a thread with a stack of 8 MiB, whatever the main thread was given, and waits for it.
[[nodiscard]] Result<shell::Context> build_context_on_thread(const std::function<shell::Context()>& build);

}  // namespace lumaquill
