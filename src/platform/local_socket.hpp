#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/file.hpp"

/// Unix sockets between programs of one user.
namespace lumaquill::platform {

using Deadline = std::chrono::steady_clock::time_point;

class LocalConnection {
 public:
  explicit LocalConnection(File socket) : socket_(std::move(socket)) {}

  [[nodiscard]] static Result<LocalConnection> connect(const std::filesystem::path& path);

  enum class ReadError { timed_out, failed };

  /// Whatever arrives next, up to `most` bytes. Empty at the end of the input.
  [[nodiscard]] tl::expected<std::string, ReadError> read(std::size_t most, Deadline deadline) const;

  /// False when the peer has gone, or does not take it all in time.
  bool write(std::string_view bytes, Deadline deadline) const;

  void finish_writing() const;

 private:
  File socket_;
};

class LocalListener {
 public:
  /// In `$XDG_RUNTIME_DIR`, or in a fresh private directory when that is unset or its path too long.
  [[nodiscard]] static Result<std::shared_ptr<LocalListener>> listen(const std::string& name);

  LocalListener(File socket, std::filesystem::path path, bool owns_directory)
      : socket_(std::move(socket)), path_(std::move(path)), owns_directory_(owns_directory) {}
  ~LocalListener() { stop(); }

  /// Waits for a client of this same user; any other is turned away. Fails only once the listener has
  /// stopped: when the process is out of descriptors or memory, it waits a little and tries again.
  [[nodiscard]] Result<LocalConnection> accept() const;

  /// Removes the socket's name and ends a waiting `accept`. Safe from any thread, and more than once.
  void stop() const;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  File socket_;
  std::filesystem::path path_;
  bool owns_directory_;
  mutable std::atomic<bool> stopped_{false};
};

}  // namespace lumaquill::platform
