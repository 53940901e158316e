/*
 * Declares one function, which may change the registry it is given.
 */
#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

void register_learning(Registry& registry);

}  // namespace lumaquill::services
