#pragma once

#include <string>

#include "services/core/call.hpp"
#include "support/result.hpp"

namespace lumaquill::services {

/// The LiveKit server in whose rooms lessons are held.
struct RoomServer {
  std::string url;
  std::string api_key;
  std::string api_secret;
};

/// Replaces the setting. The secret is stored sealed.
[[nodiscard]] Result<void> save_room_server(const Environment& environment, const RoomServer& server);

/// Refuses, saying so, when none is set.
RoomServer require_room_server(Call& call);

/// Lets the caller into one lesson's room under their own name, as its teacher or as a student.
[[nodiscard]] std::string room_token(Call& call, const RoomServer& server, const std::string& lesson_id,
                                     bool teaching);

}  // namespace lumaquill::services
