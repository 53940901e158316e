#pragma once

#include <chrono>
#include <string>

#include "support/time.hpp"

namespace lumaquill::services::coaching {

/// Dates as they are where the lesson is held.
class Calendar {
 public:
  explicit Calendar(std::chrono::minutes utc_offset) : utc_offset_(utc_offset) {}

  /// That of the machine that the services run on.
  [[nodiscard]] static Calendar local(Time now);

  [[nodiscard]] std::chrono::sys_days date(Time time) const;

  /// A study day begins at 04:00, so a late night still counts as the day before.
  [[nodiscard]] std::chrono::sys_days study_day(Time time) const;
  [[nodiscard]] std::string study_day_key(Time time) const;
  [[nodiscard]] Time study_day_start(Time time) const;
  [[nodiscard]] Time next_study_day_start(Time time) const;

 private:
  std::chrono::minutes utc_offset_;
};

}  // namespace lumaquill::services::coaching
