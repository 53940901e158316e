#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

/// The front end, compiled into the program. No request for it ever reaches the file system.
namespace lumaquill::shell {

struct Asset {
  /// Begins with "/".
  std::string_view path;
  /// In Brotli.
  std::string_view compressed;
  std::size_t size;
};

/// Sorted by path.
using AssetTable = std::span<const Asset>;

/// The asset at `path`, or else at `path`.html, at `path`/index.html or at /index.html; or null.
[[nodiscard]] const Asset* find_asset(AssetTable table, std::string_view path);

/// Fills `bytes`, which holds exactly `asset.size`, so that the caller can decompress into the buffer it
/// hands on. False, with `bytes` in an unknown state, when the compressed bytes are damaged.
[[nodiscard]] bool decompress_into(const Asset& asset, std::span<char> bytes);

/// Nothing when the compressed bytes are damaged.
[[nodiscard]] std::optional<std::string> decompress(const Asset& asset);

[[nodiscard]] std::string_view content_type(const Asset& asset);

}  // namespace lumaquill::shell
