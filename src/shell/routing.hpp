#pragma once

#include <span>
#include <string_view>

#include "shell/blueprint.hpp"

namespace lumaquill::shell {

inline constexpr std::string_view kAppScheme = "lumaquill";
inline constexpr std::string_view kAppOrigin = "lumaquill://localhost";

/// Whether a normalised address belongs to the app origin.
[[nodiscard]] bool is_app_address(std::string_view url);

/// Decides whether the page at `page_url` may make this call, and hands it to the application or to a
/// plugin. The call is always answered.
void route_invocation(Invocation invocation, std::string_view page_url, const CommandDispatcher& application,
                      std::span<const Plugin> plugins);

}  // namespace lumaquill::shell
