#pragma once

#include <filesystem>
#include <string>

#include "services/core/registry.hpp"

namespace lumaquill::services {

constexpr auto kEmailConfirmationPath = "/auth/v1/verify";

/// Where the mail that confirms the account's new address waits, also when a relay sends it.
[[nodiscard]] std::filesystem::path outbox_file(const Environment& environment, const std::string& user_id);

struct Mail {
  std::string recipient;
  std::string message;
};

/// Notes the caller's wish and writes the mail to the outbox, in place of any earlier one, and returns it.
/// Needs a write transaction.
[[nodiscard]] Mail request_email_change(Call& call, const std::string& new_email);

/// Answers the mail's link, which a person opens in a browser.
[[nodiscard]] Response confirm_email_change(Call& call, const Fields& path);

}  // namespace lumaquill::services
