#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The official books, words and phrases, which everybody who is signed in may read and nobody may write.
/// content/build/lexicon-schema.sql describes them.
void register_lexicon(Registry& registry);

}  // namespace lumaquill::services
