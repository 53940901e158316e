#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The server function `word-coaching`.
void register_coaching(Registry& registry);

}  // namespace lumaquill::services
