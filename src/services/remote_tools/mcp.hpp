#pragma once

#include <vector>

#include "services/remote_tools/tool.hpp"

namespace lumaquill::services::remote_tools {

/// `/mcp`: the Model Context Protocol over Streamable HTTP. Each POST carries one message and its key, and
/// is answered with plain JSON; there is no session and no event stream.
void register_mcp(Registry& registry, std::vector<Tool> tools);

}  // namespace lumaquill::services::remote_tools
