#pragma once

#include <filesystem>
#include <optional>

#include "search_pack/manifest.hpp"
#include "search_pack/state.hpp"

/// The pack in use and the one before it. Callers hold the checksum lock and the pack's lock file.
namespace lumaquill::search_pack {

/// The manifest of a usable pack, or nothing when none is installed.
using LoadedPack = Result<std::optional<SearchPackManifest>>;

/// A damaged pack gives way to the previous one, or is deleted when there is none. When the previous one is
/// damaged too, its message is the result and nothing is touched.
[[nodiscard]] LoadedPack load_active_pack(const std::filesystem::path& directory, VerifiedDigest& verified);

/// Puts the verified pending pack in use. A usable active pack becomes the previous one first, so wherever
/// this stops, the next load finds the old pack or the new one.
[[nodiscard]] Result<void> activate_pending_pack(const std::filesystem::path& directory,
                                                 const SearchPackManifest& manifest,
                                                 VerifiedDigest& verified);

}  // namespace lumaquill::search_pack
