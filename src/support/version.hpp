#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumaquill {

/// Major, minor and patch, which compare in that order.
using Version = std::array<std::uint32_t, 3>;

/// Reads "17.4.0" or "v17.4.0", and nothing else.
[[nodiscard]] std::optional<Version> parse_version(std::string_view text);

}  // namespace lumaquill
