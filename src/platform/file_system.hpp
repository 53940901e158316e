#pragma once

#include <cstdint>
#include <filesystem>

#include "support/result.hpp"

/// What is done to files by name. A failure carries the operating system's own text.
namespace lumaquill::platform {

struct FileStatus {
  /// `other` is a symbolic link, a pipe, a socket or a device.
  enum class Kind { plain_file, plain_directory, other };

  Kind kind;
  std::uint64_t bytes;
};

/// Of the path itself: a symbolic link is not followed.
[[nodiscard]] Result<FileStatus> file_status(const std::filesystem::path& path);

/// False for a symbolic link, and when the status cannot be read.
[[nodiscard]] bool is_plain_file(const std::filesystem::path& path);

/// What this user may still write on the volume that holds `path`.
[[nodiscard]] Result<std::uint64_t> free_bytes(const std::filesystem::path& path);

/// Succeeds when there is nothing to remove. Removes a symbolic link, never its target.
[[nodiscard]] Result<void> remove_file(const std::filesystem::path& path);

/// Fails when anything exists at `destination`.
[[nodiscard]] Result<void> copy_to_new_file(const std::filesystem::path& source,
                                            const std::filesystem::path& destination);

/// Returns once a file's content, or a directory's list of names, is on the disk.
[[nodiscard]] Result<void> flush_to_disk(const std::filesystem::path& path);

/// Replaces `destination` in one step, and returns once the new name is on the disk.
[[nodiscard]] Result<void> rename_durably(const std::filesystem::path& source,
                                          const std::filesystem::path& destination);

/// Fails when something exists at `destination`.
[[nodiscard]] Result<void> rename_without_replacing(const std::filesystem::path& source,
                                                    const std::filesystem::path& destination);

}  // namespace lumaquill::platform
