#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace lumaquill::search_pack {

/// A mutex that serves in order of arrival, so that a run of searches cannot keep an install waiting.
class QueueingMutex {
 public:
  void lock() {
    std::unique_lock guard(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    turn_changed_.wait(guard, [&] { return serving_ == ticket; });
  }

  void unlock() {
    const std::scoped_lock guard(mutex_);
    ++serving_;
    turn_changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_changed_;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t serving_ = 0;
};

/// The digest of the last database that passed the full verification in this process.
using VerifiedDigest = std::optional<std::string>;

/// What the three commands share. An install takes `install_lock` before `checksum_lock`.
struct SearchPackState {
  explicit SearchPackState(std::filesystem::path pack_directory) : directory(std::move(pack_directory)) {}

  const std::filesystem::path directory;
  QueueingMutex install_lock;
  /// Guards `verified_digest`, and the active pack's files against this process's other tasks.
  QueueingMutex checksum_lock;
  VerifiedDigest verified_digest;
};

}  // namespace lumaquill::search_pack
