#pragma once

#include <string_view>

#include "search_pack/release_storage.hpp"
#include "search_pack/state.hpp"

namespace lumaquill::search_pack {

struct SearchPackInstallResult {
  /// Of the pack that is active now.
  SearchPackManifest manifest;
  /// Nothing was downloaded, because the same database was active.
  bool already_installed;
};

/// Brings the pack up to date. Searches keep working meanwhile, and the active pack is not touched before
/// the new one has passed every check.
[[nodiscard]] Result<SearchPackInstallResult> run_search_pack_install(SearchPackState& state,
                                                                      const ReleaseStorage& storage,
                                                                      std::string_view manifest_url);

}  // namespace lumaquill::search_pack
