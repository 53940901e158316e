/*
 * Gives an operation to one Turn at a time, with a single mutex guarding both the running keys and
 * the count per account.
 */
#include "services/ai/running_operations.hpp"

#include "services/core/refusal.hpp"

namespace lumaquill::services::ai {
namespace {

constexpr int kMostRequestsAtOnce = 8;
constexpr int kSecondsToWait = 5;

}  // namespace

RunningOperations::Turn::Turn(RunningOperations& all, const std::string& user_id,
                              const std::string& operation_id)
    : all_(all), key_(user_id, operation_id) {
  std::unique_lock lock(all_.mutex_);
  if (all_.requests_[user_id] >= kMostRequestsAtOnce) {
    Refusal refusal(429, "AI_CONCURRENCY_LIMIT", "同时进行的 AI 请求过多，请稍后重试");
    refusal.headers["retry-after"] = std::to_string(kSecondsToWait);
    throw refusal;
  }
  // Raised after the refusal, because no destructor runs when a constructor throws, and before the
  // wait, so repeats that merely wait take up places too.
  ++all_.requests_[user_id];
  all_.ended_.wait(lock, [this] { return !all_.running_.contains(key_); });
  all_.running_.insert(key_);
}

RunningOperations::Turn::~Turn() {
  const std::lock_guard lock(all_.mutex_);
  all_.running_.erase(key_);
  if (--all_.requests_[key_.first] == 0) all_.requests_.erase(key_.first);
  // Wakes all waiters, since they may be waiting for different keys and a single wake-up could
  // reach the wrong one.
  all_.ended_.notify_all();
}

}  // namespace lumaquill::services::ai
