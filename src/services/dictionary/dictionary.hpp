#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// `search_dictionary`: the offline pack's exact, prefix and Chinese matches, with the ids that the pack
/// lacks.
void register_dictionary_search(Registry& registry);

/// `POST /v1/tts`: an English text as an MP3 clip.
void register_speech(Registry& registry);

}  // namespace lumaquill::services
