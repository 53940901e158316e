#pragma once

#include <filesystem>
#include <ostream>

#include "platform/file_lock.hpp"

namespace lumaquill {

/// Chooses and creates the data directory, and sends the process's temporary files into it. It changes the
/// environment, so no other thread may exist yet. The path is given as it was chosen, not normalised.
[[nodiscard]] Result<std::filesystem::path> prepare_data_directory(std::ostream& diagnostics);

/// A second web view on the same profile would run without storage, so the first one keeps this lock.
[[nodiscard]] Result<platform::FileLock> claim_data_directory(const std::filesystem::path& directory);

}  // namespace lumaquill
