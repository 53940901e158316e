#pragma once

#include <string>

#include "services/core/fields.hpp"

namespace lumaquill::services {

constexpr Range kPasswordCharacters = {0, 1024};

/// The Argon2id hash of a new password, or a 422 when the password is too short. Slow on purpose.
[[nodiscard]] std::string hash_new_password(const std::string& password);

/// `hash` is null when there is no such account, which takes just as long to answer.
[[nodiscard]] bool password_matches(const Json& hash, const std::string& password);

}  // namespace lumaquill::services
