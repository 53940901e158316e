/*
 * Counts attempts per key in fixed windows, kept in one map under one lock.
 */
#include "services/core/throttle.hpp"

#include "services/core/refusal.hpp"

namespace lumaquill::services {

void Throttle::count(const std::string& key, Time now) {
  const std::lock_guard lock(mutex_);
  // Sweeping at most once per window length keeps ended keys from piling up.
  if (now >= next_sweep_) {
    std::erase_if(windows_, [&](const auto& entry) { return entry.second.ends <= now; });
    next_sweep_ = now + window_;
  }
  auto& window = windows_[key];
  // A new entry has zero attempts and starts here too.
  if (window.attempts == 0 || window.ends <= now) window = {now + window_, 0};
  if (window.attempts == attempts_) {
    Refusal refusal(429, "over_request_rate_limit", "Request rate limit reached");
    // Rounded up, so 1.2 seconds become 2 and nobody returns early.
    refusal.headers["retry-after"] =
        std::to_string(std::chrono::ceil<std::chrono::seconds>(window.ends - now).count());
    throw refusal;
  }
  ++window.attempts;
}

void Throttle::refund(const std::string& key) {
  const std::lock_guard lock(mutex_);
  const auto found = windows_.find(key);
  // An unknown key is ignored.
  if (found != windows_.end() && --found->second.attempts <= 0) windows_.erase(found);
}

}  // namespace lumaquill::services
