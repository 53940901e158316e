#pragma once

#include <string>

#include "services/core/call.hpp"

namespace lumaquill::services {

/// The device key that came with a sign-in, hashed; empty when none did or it is malformed.
[[nodiscard]] std::string device_key_hash(const Request& request);

/// Whether the device signed in to the account within the last year.
[[nodiscard]] bool is_known_device(Call& call, const std::string& user_id, const std::string& key_hash);

/// Remembers the device that has just signed in to the account, and sets its key on the answer: the one it
/// came with, or a new one. Needs a write transaction.
void remember_device(Call& call, const std::string& user_id, Response& answer);

/// After a change of password no device is known any more: whoever knew the old one signed in with it.
void forget_devices(Call& call);

}  // namespace lumaquill::services
