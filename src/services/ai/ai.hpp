#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The AI gateway and the functions that administer it. See docs/ai.md.
void register_ai(Registry& registry);

}  // namespace lumaquill::services
