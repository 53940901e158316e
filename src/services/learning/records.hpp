#pragma once

#include <string>

#include "services/core/call.hpp"

/// Writes to any learner's records, for a handler that has checked the caller's right to do so.
/// Rows are spelt as the tables' columns; `user_id` and `updated_at` are filled in.
namespace lumaquill::services {

enum class ContentType { word, phrase, unmatched };

/// The whole row, or null when the item was never studied.
[[nodiscard]] Json read_progress(Call& call, const std::string& user_id, ContentType type,
                                 const std::string& item_id);

/// Merges the row into the stored one unless that has the later `client_state_updated_at` (by default
/// now). Returns the row as it is stored afterwards.
Json write_progress(Call& call, const std::string& user_id, ContentType type, Json row);

/// False when nothing was written: the `event_id` is there already, or its word book was deleted.
bool write_event(Call& call, const std::string& user_id, ContentType type, Json row);

/// Call it after deleting a part of the learner's history: every device then rebuilds its own copy.
void reset_learning_history(Call& call, const std::string& user_id);

/// The time of the last reset, or null.
[[nodiscard]] Json learning_history_reset(Call& call, const std::string& user_id);

}  // namespace lumaquill::services
