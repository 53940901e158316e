#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The buckets `avatars` and `app-releases`, under /storage/v1/object/.
void register_storage(Registry& registry);

[[nodiscard]] std::filesystem::path avatar_directory(const Environment& environment,
                                                     const std::string& user_id);

/// The file of an object in `app-releases`: the operator's own, else the one shipped with the content.
/// Refuses a path that could lead out of the bucket.
[[nodiscard]] std::optional<std::filesystem::path> find_release(const Environment& environment,
                                                                const std::string& object_path);

}  // namespace lumaquill::services
