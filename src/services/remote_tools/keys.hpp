#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/core/registry.hpp"

namespace lumaquill::services::remote_tools {

constexpr std::string_view kReadWordbooks = "wordbooks:read";
constexpr std::string_view kWriteWordbooks = "wordbooks:write";
constexpr std::string_view kReadNotes = "notes:read";
constexpr std::string_view kWriteNotes = "notes:write";
constexpr std::string_view kReadArticles = "articles:read";
constexpr std::string_view kWriteArticles = "articles:write";

/// What a key lets its holder do.
struct Grant {
  std::string user_id;
  std::vector<std::string> scopes;
};

void register_keys(Registry& registry);

/// The grant of the request's key. A 401 unless the key is known, unrevoked and unexpired at this moment.
Grant authenticate_key(const Call& call);

}  // namespace lumaquill::services::remote_tools
