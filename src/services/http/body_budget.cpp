/*
 * Lends out parts of a fixed number of bytes: `take` blocks until enough are free and fills in a
 * `Share`, whose destruction returns them through `give_back`.
 */
#include "services/http/body_budget.hpp"

#include <utility>

namespace lumaquill::services {
namespace {

constexpr std::size_t kSmallBodyBytes = 64 << 10;

}  // namespace

BodyBudget::Share::Share(Share&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

BodyBudget::Share& BodyBudget::Share::operator=(Share&& other) noexcept {
  if (this != &other) {
    // Hands the old room back at the end of this block; overwriting the fields alone would lose
    // it.
    Share gone(std::move(*this));
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

BodyBudget::Share::~Share() {
  if (budget_) budget_->give_back(bytes_);
}

bool BodyBudget::take(std::size_t bytes, std::chrono::milliseconds patience, Share& share) {
  // Room already held goes back first, so the wait below cannot be for bytes in the caller's own
  // share.
  share = {};
  if (bytes <= kSmallBodyBytes) return true;
  std::unique_lock lock(mutex_);
  if (!freed_.wait_for(lock, patience, [&] { return free_ >= bytes; })) return false;
  free_ -= bytes;
  share = Share(this, bytes);
  return true;
}

void BodyBudget::give_back(std::size_t bytes) {
  {
    const std::lock_guard lock(mutex_);
    free_ += bytes;
  }
  freed_.notify_all();
}

}  // namespace lumaquill::services
