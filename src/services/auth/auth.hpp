#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// Sign-up, sign-in, refresh, the signed-in user and sign-out, under /auth/v1/.
void register_auth(Registry& registry);

}  // namespace lumaquill::services
