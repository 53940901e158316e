#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "services/core/services.hpp"
#include "support/result.hpp"

namespace lumaquill::services {

/// What the command line, the environment and config/deployment.json say together.
struct Options {
  Settings settings;
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;
  /// Both empty, or the operator's own.
  std::filesystem::path certificate_file;
  std::filesystem::path key_file;
  bool help = false;
  /// The words that are not options.
  std::vector<std::string> command;
};

[[nodiscard]] Result<Options> parse_options(const std::vector<std::string>& arguments);

[[nodiscard]] std::string_view usage();

}  // namespace lumaquill::services
