#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "search_pack/manifest.hpp"
#include "support/http_client.hpp"

namespace lumaquill::search_pack {

/// The one place that packs come from. It is fixed when the program is built, never named by the page.
struct ReleaseStorage {
  /// The address of the folder that holds the manifest and the artifacts, without a final slash.
  std::string prefix;
  std::optional<PinnedServer> pinned_server;

  [[nodiscard]] std::string manifest_url() const { return prefix + "/latest.json"; }
};

/// The latest release's manifest, validated.
[[nodiscard]] Result<SearchPackManifest> fetch_manifest(const ReleaseStorage& storage);

/// Saves the artifact as a new file, and succeeds only if it has the manifest's size and digest.
[[nodiscard]] Result<void> download_artifact(const ReleaseStorage& storage,
                                             const SearchPackManifest& manifest,
                                             const std::filesystem::path& destination);

}  // namespace lumaquill::search_pack
