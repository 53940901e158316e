#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumaquill {

using Time = std::chrono::sys_time<std::chrono::milliseconds>;

/// Where a component gets the time from, so that a test can move it.
using Clock = std::function<Time()>;

[[nodiscard]] Time system_time();

/// "2026-03-01T08:30:00.000Z". Times are stored in this one form, so comparing the texts compares them.
[[nodiscard]] std::string to_iso(Time time);

/// Reads a date ("2026-03-01", midnight UTC) or a date and time with an optional fraction and offset.
[[nodiscard]] std::optional<Time> parse_iso(std::string_view text);

}  // namespace lumaquill
