#pragma once

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// Keys for outside AI clients, the `/mcp` endpoint that takes them, and the bridge to the learner's page.
/// Its tools call the handlers of the library and the word books, which must be registered before it.
void register_remote_tools(Registry& registry);

}  // namespace lumaquill::services
