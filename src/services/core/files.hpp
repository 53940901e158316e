#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumaquill::services {

/// Creates the directory if need be, and closes it to everyone but its owner.
void make_private_directory(const std::filesystem::path& directory);

/// Replaces the file in one step and returns once that is on the disk. Only the owner may read it.
void write_private_file(const std::filesystem::path& file, std::string_view bytes);

[[nodiscard]] std::optional<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace lumaquill::services
