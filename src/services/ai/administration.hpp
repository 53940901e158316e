#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services::ai {

/// The functions that read and save the relay slots and the budget.
void register_administration(Registry& registry);

}  // namespace lumaquill::services::ai
