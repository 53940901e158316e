/*
 * Converts between UTC times in milliseconds and ISO 8601 text. For years of four digits parse_iso
 * reads back what to_iso writes; it also takes shorter forms and offsets, which it turns into UTC.
 */
#include "support/time.hpp"

#include <fmt/core.h>

#include <regex>

namespace lumaquill {

using namespace std::chrono;

Time system_time() {
  return floor<milliseconds>(system_clock::now());
}

std::string to_iso(Time time) {
  // Rounding down rather than toward zero keeps the time of day from being negative before 1970.
  const auto midnight = floor<days>(time);
  const year_month_day date(midnight);
  const hh_mm_ss clock(time - midnight);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", int(date.year()), unsigned(date.month()),
                     unsigned(date.day()), clock.hours().count(), clock.minutes().count(),
                     clock.seconds().count(), clock.subseconds().count());
}

std::optional<Time> parse_iso(std::string_view text) {
  // Numbered in the order of the pattern's capture groups, so the two must change together.
  enum Group { kYear = 1, kMonth, kDay, kHour, kMinute, kSecond, kFraction, kSign, kZoneHour, kZoneMinute };
  static const std::regex pattern(R"((\d{4})-(\d\d)-(\d\d))"
                                  R"((?:[T ]([01]\d|2[0-3]):([0-5]\d)(?::([0-5]\d)(?:\.(\d{1,9}))?)?)"
                                  R"((?:Z|([+-])([01]\d):?([0-5]\d)?)?)?)");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_match(text.begin(), text.end(), match, pattern)) return std::nullopt;
  const auto number = [&](Group group) { return match[group].matched ? std::stoi(match[group]) : 0; };

  const auto date = year(number(kYear)) / number(kMonth) / number(kDay);
  // The pattern lets 2026-02-30 through; this check refuses it.
  if (!date.ok()) return std::nullopt;
  // ".5" becomes "5000" and then 500 ms. Digits after the third are cut off, and no fraction gives
  // "000".
  const milliseconds fraction(std::stoi((match[kFraction].str() + "000").substr(0, 3)));
  const auto offset = hours(number(kZoneHour)) + minutes(number(kZoneMinute));
  // Local time less its offset is UTC: 08:30+08:00 gives 00:30. Without a sign the offset is zero.
  return sys_days(date) + hours(number(kHour)) + minutes(number(kMinute)) + seconds(number(kSecond)) +
         fraction + (match[kSign] == "-" ? offset : -offset);
}

}  // namespace lumaquill
