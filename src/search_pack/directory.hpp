#pragma once

#include <filesystem>
#include <string_view>

#include "platform/file_lock.hpp"
#include "support/result.hpp"

/// The directory that holds the pack. Every host process of this user shares it.
namespace lumaquill::search_pack {

/// A database and the manifest that describes it.
struct PackFiles {
  std::string_view database;
  std::string_view manifest;
};

inline constexpr PackFiles kActive{"active.sqlite", "active.json"};
inline constexpr PackFiles kPrevious{"previous.sqlite", "previous.json"};

// These exist only while an install runs.
inline constexpr PackFiles kPending{".pending.sqlite", ".pending.json"};
inline constexpr PackFiles kBackupCopy{".previous.sqlite.tmp", ".previous.json.tmp"};
inline constexpr std::string_view kPendingArtifact = ".pending.sqlite.gz";

/// Shared by status and search; exclusive while an install reads or replaces the active pack.
inline constexpr std::string_view kPackLock = ".search-pack.lock";
/// Exclusive for a whole install.
inline constexpr std::string_view kInstallLock = ".search-pack-install.lock";

[[nodiscard]] std::filesystem::path search_pack_directory();

/// Creates the directory if need be, and refuses it when it or any ancestor is a symbolic link.
[[nodiscard]] Result<void> ensure_search_pack_dir(const std::filesystem::path& directory);

/// Never waits: while another process is in the way, it fails with a message that says so.
[[nodiscard]] Result<platform::FileLock> open_process_lock(const std::filesystem::path& directory,
                                                           std::string_view name,
                                                           platform::FileLock::Mode mode);

[[nodiscard]] Result<void> remove_if_present(const std::filesystem::path& path);

}  // namespace lumaquill::search_pack
