/*
 * Keeps clips in a list ordered by last use, with a map from key to list position; both change
 * together under one mutex.
 */
#include "services/dictionary/clip_cache.hpp"

namespace lumaquill::services {

std::optional<std::string> ClipCache::find(const std::string& key) {
  const std::lock_guard lock(mutex_);
  const auto found = by_key_.find(key);
  if (found == by_key_.end()) return std::nullopt;
  // Splicing moves the node without copying the clip, and the iterators in the map stay valid.
  newest_first_.splice(newest_first_.begin(), newest_first_, found->second);
  return found->second->clip;
}

void ClipCache::keep(const std::string& key, std::string clip) {
  const std::lock_guard lock(mutex_);
  // Two callers may miss the same key and both bring a clip; counting the second would spoil
  // `bytes_`.
  if (by_key_.contains(key)) return;
  bytes_ += clip.size();
  newest_first_.push_front({key, std::move(clip)});
  by_key_.emplace(key, newest_first_.begin());
  while (bytes_ > most_bytes_) {
    bytes_ -= newest_first_.back().clip.size();
    by_key_.erase(newest_first_.back().key);
    newest_first_.pop_back();
  }
}

}  // namespace lumaquill::services
