#pragma once

#include <filesystem>

#include "shell/commands.hpp"
#include "support/url.hpp"

namespace lumaquill {

/// The second answers at once; how its download ended arrives as an event.
[[nodiscard]] Result<Json> open_install_url(const shell::Invocation& call);
[[nodiscard]] Result<Json> download_install_artifact(const shell::Invocation& call);

/// Saves an installer in `folder` without replacing anything, and gives the event that tells the page.
[[nodiscard]] Json run_install_download(const Url& address, const std::string& name,
                                        const std::filesystem::path& folder);

}  // namespace lumaquill
