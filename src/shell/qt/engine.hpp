#pragma once

#include <QWebEngineProfile>
#include <filesystem>
#include <memory>
#include <optional>

#include "shell/assets.hpp"
#include "support/http_client.hpp"

namespace lumaquill::shell {

/// Declares the app scheme and sets the engine's switches. Must run before the application object exists.
void prepare_engine(const std::optional<PinnedServer>& pinned_server);

/// The storage, settings, app origin and downloads that all pages share.
[[nodiscard]] Result<std::unique_ptr<QWebEngineProfile>> create_profile(
    const std::filesystem::path& data_directory, AssetTable assets);

}  // namespace lumaquill::shell
