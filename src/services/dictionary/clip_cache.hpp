#pragma once

#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace lumaquill::services {

/// The most recently used clips. They stay in memory, since a text may be someone's own. Thread-safe.
class ClipCache {
 public:
  explicit ClipCache(std::size_t most_bytes) : most_bytes_(most_bytes) {}

  [[nodiscard]] std::optional<std::string> find(const std::string& key);
  void keep(const std::string& key, std::string clip);

 private:
  struct Entry {
    std::string key;
    std::string clip;
  };

  std::size_t most_bytes_;
  std::size_t bytes_ = 0;
  std::mutex mutex_;
  std::list<Entry> newest_first_;
  std::unordered_map<std::string, std::list<Entry>::iterator> by_key_;
};

}  // namespace lumaquill::services
