#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// For each word and direction asked: the words that are easily taken for it, and those that the caller has
/// been shown with it, each with how the caller answered.
[[nodiscard]] Json get_personalized_distractor_context(Call& call, const Fields& arguments);

}  // namespace lumaquill::services
