#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

void register_wordbooks(Registry& registry);

}  // namespace lumaquill::services
