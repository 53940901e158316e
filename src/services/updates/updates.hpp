#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The function `app-update`, which answers from the bucket `app-releases`; see docs/releases.md.
void register_updates(Registry& registry);

}  // namespace lumaquill::services
