#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// What a teacher sets and reads about a student, and what a learner is told about their own answers.
void register_teaching(Registry& registry);

}  // namespace lumaquill::services
