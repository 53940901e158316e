#pragma once

#include <filesystem>

#include "support/crypto.hpp"

namespace lumaquill::testing {

/// A fresh directory that goes away with the test. Its path is short enough to hold a socket.
class TemporaryDirectory {
 public:
  TemporaryDirectory() { std::filesystem::create_directory(path_); }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_ = std::filesystem::temp_directory_path() / ("lq-" + to_hex(random_bytes(4)));
};

}  // namespace lumaquill::testing
