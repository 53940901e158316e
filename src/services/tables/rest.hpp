#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// Adds the routes under /rest/v1/ for the registry's tables, whose types it reads from `db`.
void add_table_routes(Registry& registry, Database& db);

/// Adds the routes under /rest/v1/rpc/ for the registry's functions.
void add_rpc_routes(Registry& registry);

}  // namespace lumaquill::services
