/*
 * Turns instants into local dates and study days with one fixed offset from UTC.
 */
#include "services/coaching/calendar.hpp"

#include <ctime>

namespace lumaquill::services::coaching {

using namespace std::chrono;

constexpr hours kStudyDayStart(4);

Calendar Calendar::local(Time now) {
  const auto time = system_clock::to_time_t(now);
  std::tm parts{};
  localtime_r(&time, &parts);
  return Calendar(duration_cast<minutes>(seconds(parts.tm_gmtoff)));
}

sys_days Calendar::date(Time time) const {
  return floor<days>(time + utc_offset_);
}

sys_days Calendar::study_day(Time time) const {
  return date(time - kStudyDayStart);
}

std::string Calendar::study_day_key(Time time) const {
  const auto text = to_iso(study_day(time));
  return text.substr(0, text.find('T'));
}

Time Calendar::study_day_start(Time time) const {
  // At UTC+8, 18:30 UTC on 1 May is 02:30 on 2 May. Four hours earlier it is still 1 May, so this
  // study day began at 20:00 UTC on 30 April.
  return study_day(time) + kStudyDayStart - utc_offset_;
}

Time Calendar::next_study_day_start(Time time) const {
  return study_day_start(time) + days(1);
}

}  // namespace lumaquill::services::coaching
