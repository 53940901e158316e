/*
 * Registers the dictation service by passing one registry through the registration functions of
 * its five parts in turn.
 */
#include "services/dictation/dictation.hpp"

#include "services/dictation/papers.hpp"

namespace lumaquill::services {

void register_dictation(Registry& registry) {
  dictation::register_papers(registry);
  dictation::register_assignments(registry);
  dictation::register_assessments(registry);
  dictation::register_answer_page(registry);
  dictation::register_export_policy(registry);
}

}  // namespace lumaquill::services
