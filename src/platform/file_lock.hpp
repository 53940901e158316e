#pragma once

#include <filesystem>
#include <optional>

#include "platform/file.hpp"

namespace lumaquill::platform {

/// A lock on a whole file, among processes. It ends with the object, or with the process.
class FileLock {
 public:
  enum class Mode { shared, exclusive };

  /// Never waits: gives nothing when somebody else holds the lock. Creates the file if need be, and does
  /// not follow a symbolic link.
  [[nodiscard]] static Result<std::optional<FileLock>> try_acquire(const std::filesystem::path& path,
                                                                   Mode mode);

 private:
  explicit FileLock(File file) : file_(std::move(file)) {}

  File file_;
};

}  // namespace lumaquill::platform
