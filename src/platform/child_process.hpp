#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"

/// Other programs. `command` is the program, looked up in PATH, and its arguments; no shell reads it.
namespace lumaquill::platform {

/// Runs a program to its end with `input` as its standard input, and gives its standard output.
[[nodiscard]] Result<std::string> run_program(const std::vector<std::string>& command,
                                              std::string_view input);

/// Runs a program, without input or output, for at most `limit`; then it and all it started are stopped.
/// False when the program had to be stopped.
[[nodiscard]] Result<bool> run_program_within(const std::vector<std::string>& command,
                                              std::chrono::milliseconds limit);

/// Starts a program that may outlive this one. Fails when it cannot start, or fails within `grace`.
[[nodiscard]] Result<void> launch_program(const std::vector<std::string>& command,
                                          std::chrono::milliseconds grace);

/// Makes this process a new run of `program`, with the same id and streams. Comes back only to say why not.
[[nodiscard]] std::string become_program(const std::string& program);

}  // namespace lumaquill::platform
