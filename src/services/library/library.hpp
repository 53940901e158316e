#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The private library under /v1/: favourites and their books, notes, feedback and word-book documents.
void register_library(Registry& registry);

}  // namespace lumaquill::services
