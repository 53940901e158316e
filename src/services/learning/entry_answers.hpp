#pragma once

#include <string>

#include "services/core/call.hpp"

namespace lumaquill::services {

/// An answer about an entry of somebody's own word book. It carries the entry's progress with it.
struct EntryAnswer {
  std::string event_id;
  std::string entry_id;
  std::string session_id;
  /// Null when unknown.
  Json revision_id;
  /// As `p_payload` of `submit_user_vocabulary_answer`.
  Json payload;
};

/// Records the answer once, also for the official item when the entry has been matched to one.
/// Returns `{route, target_id, progress}`, which tells where the learning continues.
Json record_entry_answer(Call& call, const std::string& user_id, const EntryAnswer& answer);

}  // namespace lumaquill::services
