#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "support/time.hpp"

namespace lumaquill::services {

/// Allows each key so many attempts in a window that begins with its first one. Thread-safe.
class Throttle {
 public:
  Throttle(int attempts, std::chrono::seconds window) : attempts_(attempts), window_(window) {}

  /// Counts an attempt, or throws a 429 that says when to come back. Counting before the outcome is known
  /// keeps attempts that run side by side within the limit.
  void count(const std::string& key, Time now);

  /// Takes back one attempt that turned out to be honest.
  void refund(const std::string& key);

 private:
  struct Window {
    Time ends;
    int attempts;
  };

  int attempts_;
  std::chrono::seconds window_;
  std::mutex mutex_;
  std::map<std::string, Window> windows_;
  Time next_sweep_{};
};

}  // namespace lumaquill::services
