#pragma once

#include <filesystem>

#include "shell/blueprint.hpp"

namespace lumaquill::shell {

/// Finds, downloads and installs a newer release; see docs/releases.md. The endpoints and the key come from
/// the application's context.
[[nodiscard]] Plugin updater_plugin(std::filesystem::path install_directory,
                                    std::optional<PinnedServer> pinned_server);

}  // namespace lumaquill::shell
