#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "support/result.hpp"

/// Files. A failure carries the operating system's own text, for the caller to put into its message.
namespace lumaquill::platform {

/// An open file descriptor, closed with the object and never inherited by a child process.
class File {
 public:
  /// Takes over what a system call returned, or fails with that call's error.
  [[nodiscard]] static Result<File> adopt(int descriptor);

  /// Fails when anything exists at the path, a symbolic link included.
  [[nodiscard]] static Result<File> create_new(const std::filesystem::path& path);

  /// The same, for a file that only its owner may read.
  [[nodiscard]] static Result<File> create_private(const std::filesystem::path& path);

  [[nodiscard]] static Result<File> open_for_reading(const std::filesystem::path& path);

  File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  File& operator=(File&& other) noexcept;
  ~File() { close(); }

  [[nodiscard]] Result<void> write_all(std::string_view bytes) const;
  [[nodiscard]] Result<std::string> read_to_end() const;

  /// Reads the next bytes into `buffer` and returns them. None means the end.
  [[nodiscard]] Result<std::string_view> read_block(std::span<char> buffer) const;

  /// Returns once everything written is on the disk.
  [[nodiscard]] Result<void> flush_to_disk() const;

  void close();

  [[nodiscard]] int descriptor() const { return descriptor_; }

 private:
  explicit File(int descriptor) : descriptor_(descriptor) {}

  int descriptor_;
};

[[nodiscard]] Result<std::string> read_file(const std::filesystem::path& path);

/// Whether the attributes of `path` can be read. Any failure counts as "nothing there".
[[nodiscard]] bool something_exists(const std::filesystem::path& path);

/// The path for a message, with replacement characters where it is not valid Unicode.
[[nodiscard]] std::string display_path(const std::filesystem::path& path);

/// The text of an `errno` value.
[[nodiscard]] std::string error_text(int code);

}  // namespace lumaquill::platform
