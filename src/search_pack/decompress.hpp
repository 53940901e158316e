#pragma once

#include <filesystem>

#include "search_pack/manifest.hpp"

namespace lumaquill::search_pack {

/// Unpacks the artifact into a new file, and succeeds only if that has the manifest's size and digest. It
/// never writes more than that size, whatever the artifact holds.
[[nodiscard]] Result<void> decompress_pending_database(const std::filesystem::path& artifact,
                                                       const std::filesystem::path& database,
                                                       const SearchPackManifest& manifest);

}  // namespace lumaquill::search_pack
