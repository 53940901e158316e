#pragma once

#include <string>

#include "services/core/call.hpp"

namespace lumaquill::services {

/// What one source adds to one study day. Each object is keyed by column; what is absent counts as 0.
struct DayIncrement {
  /// The increment is counted once for each id, however often it comes.
  std::string batch_id;
  std::string study_date;
  /// A counter becomes max(stored, floor) + delta.
  Json delta = Json::object();
  Json floor = Json::object();
  /// The new and reviewed counts, which only ever rise, and the plan and word totals, which are replaced.
  Json snapshot = Json::object();
  /// The same as `delta` and `floor` for the seconds of each word book, by its id.
  Json book_delta = Json::object();
  Json book_floor = Json::object();
};

/// For a handler that has checked the caller's right to it. False when this batch was counted before.
bool apply_day_increment(Call& call, const std::string& user_id, const DayIncrement& increment);

/// `{daily, book_times}`. A day without a row reads as zeros.
[[nodiscard]] Json read_study_day(Call& call, const std::string& user_id, const std::string& study_date);

}  // namespace lumaquill::services
