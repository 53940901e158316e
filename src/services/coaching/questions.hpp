#pragma once

#include <string>

#include "services/coaching/queue.hpp"
#include "support/database.hpp"

namespace lumaquill::services::coaching {

/// A question in the form that the study screen shows, with an `id` and the `eventId` of its answer. Its
/// wrong options are words of the same book that are tempting, and wrong.
[[nodiscard]] Json make_question(Database& db, const std::string& book_id, const QueueItem& item);

/// Uniform, both ends included.
[[nodiscard]] int random_between(int min, int max);

}  // namespace lumaquill::services::coaching
