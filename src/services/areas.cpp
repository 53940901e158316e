/*
 * Assembles one Registry by passing the same object to one register function after another, so
 * that the result holds what all of them have entered. A new area takes effect once its register
 * call is added here, and it belongs ahead of the remote tools if they are to call its handlers.
 * The registry is built afresh on each call and handed to the caller by value.
 */
#include "services/areas.hpp"

#include "services/accounts/accounts.hpp"
#include "services/ai/ai.hpp"
#include "services/auth/auth.hpp"
#include "services/coaching/coaching.hpp"
#include "services/dictation/dictation.hpp"
#include "services/dictionary/dictionary.hpp"
#include "services/learning/learning.hpp"
#include "services/lexicon/lexicon.hpp"
#include "services/library/library.hpp"
#include "services/practice/practice.hpp"
#include "services/reading/reading.hpp"
#include "services/remote_tools/remote_tools.hpp"
#include "services/storage/storage.hpp"
#include "services/teaching/teaching.hpp"
#include "services/updates/updates.hpp"
#include "services/vocabulary/vocabulary.hpp"
#include "services/wordbooks/wordbooks.hpp"

namespace lumaquill::services {

Registry all_areas() {
  Registry registry;
  register_accounts(registry);
  register_ai(registry);
  register_audio_training(registry);
  register_auth(registry);
  register_book_review(registry);
  register_dictation(registry);
  register_coaching(registry);
  register_dictionary_search(registry);
  register_lexicon(registry);
  register_library(registry);
  register_learning(registry);
  register_reading(registry);
  register_speech(registry);
  register_storage(registry);
  register_teaching(registry);
  register_updates(registry);
  register_vocabulary(registry);
  register_wordbooks(registry);
  // Its tools call the handlers of the areas above.
  register_remote_tools(registry);
  return registry;
}

}  // namespace lumaquill::services
