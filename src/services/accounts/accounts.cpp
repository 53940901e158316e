/*
 * Registers everything the account services offer by calling the registration of each area.
 */
#include "services/accounts/accounts.hpp"

namespace lumaquill::services {

void register_accounts(Registry& registry) {
  register_profiles(registry);
  register_relationships(registry);
  register_ai_access(registry);
  register_account_deletion(registry);
}

}  // namespace lumaquill::services
