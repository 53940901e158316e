#pragma once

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

/// Decompresses into a buffer of the caller's, so that the bytes need not be copied again on their way.
/// False when `bytes` does not hold exactly `asset.size` or the compressed bytes are damaged, and `bytes`
/// is then unspecified.
[[nodiscard]] bool decompress_into(const Asset& asset, std::span<char> bytes);

[[nodiscard]] std::string_view content_type(const Asset& asset);

}  // namespace lumaquill::shell
