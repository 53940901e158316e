#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/core/database_pool.hpp"
#include "services/http/message.hpp"
#include "support/database.hpp"
#include "support/time.hpp"

namespace lumaquill::services {

enum class Role { user, student, teacher, admin };

[[nodiscard]] std::string_view role_name(Role role);
[[nodiscard]] std::optional<Role> parse_role(std::string_view name);

/// Who is calling. The role is read from the database for each request, never from the token.
struct Caller {
  /// Empty on a route that is open to anyone, when no valid token came with the request.
  std::string id;
  std::string session_id;
  Role role = Role::user;

  [[nodiscard]] bool is_admin() const { return role == Role::admin; }
  [[nodiscard]] bool teaches() const { return role == Role::teacher || is_admin(); }
};

/// What is fixed for the life of the process.
struct Environment {
  /// Private to the owner: the database, keys, stored objects and the mail outbox.
  std::filesystem::path data_directory;
  /// Read-only output of the content build: the lexicon and the shipped releases.
  std::filesystem::path content_directory;
  /// The address to put into links, without a trailing slash.
  std::string public_url;
  /// Set once the server listens. On this machine the services are also reached through loopback on it.
  std::atomic<std::uint16_t> listening_port = 0;
  /// Made at the first start. Derive a key per purpose from it with `hmac_sha256`.
  std::string secret;
  Clock clock;
  /// For work that outlives its `Call`: a streamed body, a WebSocket.
  DatabasePool& databases;
};

/// Everything a handler may use to answer one request.
struct Call {
  const Environment& environment;
  const Request& request;
  /// The lexicon's tables are attached, and are named without a prefix.
  Database& db;
  Caller caller;
  /// The one time of this request.
  Time now;

  [[nodiscard]] std::string now_iso() const { return to_iso(now); }
};

}  // namespace lumaquill::services
