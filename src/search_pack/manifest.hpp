#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace lumaquill::search_pack {

/// The ASCII letters "LQS2".
inline constexpr std::int64_t kApplicationId = 0x4C515332;
inline constexpr std::uint32_t kUserVersion = 2;
inline constexpr std::uint64_t kMaxManifestBytes = 256 * 1024;
/// The largest database that a manifest may describe.
inline constexpr std::uint64_t kMaxUncompressedBytes = 32 * 1024 * 1024;

/// Describes one release of the pack: `latest.json` in release storage, and the file beside a database here.
struct SearchPackManifest {
  std::uint32_t schema_version = 0;
  std::string content_version;
  std::string min_client_version;
  std::string normalization_version;
  /// The name of the compressed database in release storage.
  std::string artifact;
  std::optional<std::string> download_path;
  std::uint64_t compressed_bytes = 0;
  std::uint64_t uncompressed_bytes = 0;
  std::string compressed_sha256;
  std::string database_sha256;
  std::int64_t application_id = 0;
  std::uint32_t sqlite_user_version = 0;

  bool operator==(const SearchPackManifest&) const = default;
};

/// Checks the form only, and fails with the parser's reason.
[[nodiscard]] Result<SearchPackManifest> parse_manifest(std::string_view text);

/// Once this has passed, the sizes are within the client's limits and `artifact` is a bare file name.
[[nodiscard]] Result<void> validate_manifest(const SearchPackManifest& manifest);

/// Reads, parses and validates.
[[nodiscard]] Result<SearchPackManifest> read_manifest_file(const std::filesystem::path& path);

/// Never overwrites, and returns once the file is on the disk.
[[nodiscard]] Result<void> write_manifest_file(const std::filesystem::path& path,
                                               const SearchPackManifest& manifest);

}  // namespace lumaquill::search_pack
