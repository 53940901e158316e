/*
 * Wires the remote tools together. The tool list is complete before it is moved into the `/mcp`
 * route, and one Devices object is shared by the article tools and the article bridge.
 */
#include "services/remote_tools/remote_tools.hpp"

#include "services/remote_tools/article_bridge.hpp"
#include "services/remote_tools/keys.hpp"
#include "services/remote_tools/mcp.hpp"

namespace lumaquill::services {

void register_remote_tools(Registry& registry) {
  const auto devices = std::make_shared<remote_tools::Devices>();
  std::vector<remote_tools::Tool> tools;
  remote_tools::add_wordbook_tools(tools, registry);
  remote_tools::add_note_tools(tools, registry);
  remote_tools::add_article_tools(tools, devices);

  remote_tools::register_keys(registry);
  remote_tools::register_article_bridge(registry, devices);
  remote_tools::register_mcp(registry, std::move(tools));
}

}  // namespace lumaquill::services
