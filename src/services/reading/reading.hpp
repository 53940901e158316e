#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The marks on chapters that have been read. A mark is private to its learner, and is never changed.
void register_reading(Registry& registry);

}  // namespace lumaquill::services
