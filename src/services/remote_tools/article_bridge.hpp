#pragma once

#include <memory>

#include "services/core/registry.hpp"
#include "services/remote_tools/devices.hpp"

namespace lumaquill::services::remote_tools {

/// The WebSocket on which a signed-in page offers its articles.
void register_article_bridge(Registry& registry, std::shared_ptr<Devices> devices);

}  // namespace lumaquill::services::remote_tools
