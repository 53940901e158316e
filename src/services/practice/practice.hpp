/*
 * Declares the functions that add the practice areas to a registry.
 */
#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

void register_audio_training(Registry& registry);
void register_book_review(Registry& registry);

}  // namespace lumaquill::services
