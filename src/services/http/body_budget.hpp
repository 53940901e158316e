#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace lumaquill::services {

/// Bounds the memory that the bodies being read and answered take together. Small bodies take none of it,
/// since the bound on connections bounds them already. Thread-safe.
class BodyBudget {
 public:
  explicit BodyBudget(std::size_t bytes) : free_(bytes) {}

  /// Room for one body, given back when it goes.
  class Share {
   public:
    Share() = default;
    Share(Share&& other) noexcept;
    Share& operator=(Share&& other) noexcept;
    ~Share();

   private:
    friend class BodyBudget;
    Share(BodyBudget* budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {}

    BodyBudget* budget_ = nullptr;
    std::size_t bytes_ = 0;
  };

  /// Waits until `bytes` are free, or `patience` has passed. False then.
  [[nodiscard]] bool take(std::size_t bytes, std::chrono::milliseconds patience, Share& share);

 private:
  void give_back(std::size_t bytes);

  std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t free_;
};

}  // namespace lumaquill::services
