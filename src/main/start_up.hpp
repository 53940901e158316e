#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "main/resources.hpp"
#include "shell/blueprint.hpp"

namespace lumaquill {

/// What only the real program has, so that all the rest starts up in a test as well.
struct Program {
  std::filesystem::path install_directory;
  Resources resources;
  /// `shell::run_application`: comes back only with the reason why the application cannot be built.
  std::function<std::string(const shell::Blueprint&, const shell::Context&)> run_application;
};

/// Starts the host. If it cannot run, says why on `diagnostics` and returns the exit status.
[[nodiscard]] int start_host(const Program& program, std::ostream& diagnostics);

}  // namespace lumaquill
