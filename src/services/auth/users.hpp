#pragma once

#include <string>
#include <string_view>

#include "services/core/call.hpp"
#include "services/core/fields.hpp"

namespace lumaquill::services {

constexpr Range kEmailCharacters = {0, 254};
constexpr std::size_t kMaxDisplayNameCharacters = 30;

/// Trimmed and lower-cased, as addresses are stored.
[[nodiscard]] std::string normalize_email(std::string_view email);

/// The normalised address, or a 400 when it does not look like one.
[[nodiscard]] std::string checked_email(std::string_view email);

[[nodiscard]] bool is_email_taken(Database& db, const std::string& email);

struct NewAccount {
  std::string email;
  std::string password_hash;
  std::string display_name;
};

/// Makes the account and its profile, with the role `user`, and returns its id.
[[nodiscard]] std::string create_account(Database& db, const NewAccount& account, Time now);

/// The user as /auth/v1 describes one.
[[nodiscard]] Json describe_user(Call& call, const std::string& user_id);

}  // namespace lumaquill::services
