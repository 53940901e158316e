#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "search_pack/release_storage.hpp"
#include "search_pack/state.hpp"
#include "support/json.hpp"

/// The offline dictionary's three commands, with their results as the page gets them. They block, and may
/// be called from any number of threads.
namespace lumaquill::search_pack {

/// `{installed, contentVersion, storage, bytes}`
[[nodiscard]] Result<Json> search_pack_status(SearchPackState& state);

/// The hits, best first; none when no pack is installed.
[[nodiscard]] Result<Json> search_local_pack(SearchPackState& state, std::string_view query,
                                             std::optional<std::uint64_t> limit);

/// The status afterwards, with `alreadyInstalled`.
[[nodiscard]] Result<Json> install_search_pack(SearchPackState& state, const ReleaseStorage& storage,
                                               std::string_view manifest_url);

}  // namespace lumaquill::search_pack
