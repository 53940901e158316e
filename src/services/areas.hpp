#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The tables, functions and routes of every area.
[[nodiscard]] Registry all_areas();

}  // namespace lumaquill::services
