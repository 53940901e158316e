#pragma once

#include <cstdint>
#include <optional>

namespace lumaquill::testing {

/// While it lives, the file system calls of this thread's own code are counted and can be made to fail.
struct FaultyDisk {
  FaultyDisk();
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;
  ~FaultyDisk();

  /// Counted from 1.
  std::optional<int> failing_call;
  /// Every later call fails too, which leaves the files as a crash at that moment would.
  bool stays_failing = false;
  std::optional<std::uint64_t> free_bytes;

  int calls = 0;
};

}  // namespace lumaquill::testing
