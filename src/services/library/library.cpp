/*
 * Gathers the endpoints of the library's seven parts into one registry, so callers need only
 * register_library and not the parts themselves.
 */
#include "services/library/library.hpp"

#include "services/library/endpoints.hpp"

namespace lumaquill::services {

void register_library(Registry& registry) {
  library::register_books(registry);
  library::register_documents(registry);
  library::register_favorites(registry);
  library::register_feedback(registry);
  library::register_notes(registry);
  library::register_practice(registry);
  library::register_settings(registry);
}

}  // namespace lumaquill::services
