#pragma once

#include <string>
#include <string_view>

namespace lumaquill::services {

/// A line of the standard input, which a terminal does not echo. An argument would show in the process list
/// and stay in the shell's history.
[[nodiscard]] std::string read_secret(std::string_view prompt);

}  // namespace lumaquill::services
