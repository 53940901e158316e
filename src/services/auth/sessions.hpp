#pragma once

#include <string>
#include <string_view>

#include "services/core/call.hpp"

namespace lumaquill::services {

/// The token of the Authorization header, or empty.
[[nodiscard]] std::string_view bearer_token(const Request& request);

/// Whose access token this is. A 401 unless it is valid and its session is still open.
[[nodiscard]] Caller authenticate(Call& call, std::string_view access_token);

/// Opens a session and returns the token answer. Needs a write transaction.
[[nodiscard]] Json open_session(Call& call, const std::string& user_id);

/// Trades a refresh token for the next token answer. Needs a write transaction.
[[nodiscard]] Json refresh_session(Call& call, const std::string& refresh_token);

}  // namespace lumaquill::services
