#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The vocabulary tests: the function that runs them, and the table of their results.
void register_vocabulary(Registry& registry);

}  // namespace lumaquill::services
