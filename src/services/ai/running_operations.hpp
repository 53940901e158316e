#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace lumaquill::services::ai {

/// The operations that are being answered right now. This is kept in memory, so a crash leaves none stuck.
class RunningOperations {
 public:
  /// The sole right to run one operation. A repeat waits for the first to end, and then finds its result.
  class Turn {
   public:
    /// Refuses when the account has too many requests under way.
    Turn(RunningOperations& all, const std::string& user_id, const std::string& operation_id);
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn();

   private:
    RunningOperations& all_;
    std::pair<std::string, std::string> key_;
  };

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  std::set<std::pair<std::string, std::string>> running_;
  /// Running or waiting, by account.
  std::map<std::string, int> requests_;
};

}  // namespace lumaquill::services::ai
