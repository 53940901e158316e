#pragma once

#include <string>

#include "services/core/registry.hpp"

namespace lumaquill::services {

void register_accounts(Registry& registry);

/// The pieces of `register_accounts`.
void register_profiles(Registry& registry);
void register_relationships(Registry& registry);
void register_ai_access(Registry& registry);
void register_account_deletion(Registry& registry);

/// The operator's way to change a role. False when no account has this address.
[[nodiscard]] bool set_role(Database& db, const std::string& email, Role role, Time now);

}  // namespace lumaquill::services
