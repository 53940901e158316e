#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "shell/context.hpp"
#include "support/http_client.hpp"
#include "support/json.hpp"

/// The files of config/, as they were when the program was built. A faulty one throws.
namespace lumaquill {

[[nodiscard]] shell::AppConfig app_config();

/// The services' addresses; the page has the same object in config.js.
[[nodiscard]] const Json& deployment();

/// The local services as they announce themselves in `directory`, when `url` is a loopback address.
[[nodiscard]] std::optional<PinnedServer> find_local_services(const std::string& url,
                                                              const std::filesystem::path& directory);

/// For `HttpOptions::pinned_server`, in every request that may go to the deployment's services.
[[nodiscard]] std::optional<PinnedServer> local_services();

}  // namespace lumaquill
