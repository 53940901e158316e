/*
 * Recognises a browser by a random key in a cookie, of which the database holds only the SHA-256
 * hash. A sign-in hashes the key that was sent and looks it up together with the account; success
 * stores that pair with the current time and sends the cookie again. A key known to one account
 * therefore says nothing about another.
 */
#include "services/auth/known_devices.hpp"

#include <algorithm>

#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kCookieName = "lumaquill_device";
constexpr std::size_t kKeyBytes = 32;
// One limit governs the cookie's Max-Age, the lookup and the clean-up.
constexpr std::chrono::seconds kKeyLifetime = 365 * 24h;

/// The key as sent; empty unless it has the form of one that these services made.
std::string sent_key(const Request& request) {
  // "a=1; lumaquill_device=K" splits into two pairs; trimming removes the space before the second.
  for (const auto& pair : split(std::string(request.header("cookie")), ';')) {
    const auto cookie = trim(pair);
    const auto equals = cookie.find('=');
    if (equals == std::string::npos || cookie.substr(0, equals) != kCookieName) continue;
    const auto key = cookie.substr(equals + 1);
    // 32 bytes make 64 lowercase hex digits. Anything else counts as no key, so text of the
    // client's choosing is never echoed in Set-Cookie.
    const bool well_formed = key.size() == 2 * kKeyBytes && std::ranges::all_of(key, [](char c) {
                               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                             });
    // The first cookie of this name decides, even when malformed.
    return well_formed ? key : "";
  }
  return "";
}

/// Sent only to the sign-in routes, never readable by a script, and only over HTTPS. The page's origin is
/// another site than the services', hence SameSite=None.
std::string cookie_with(const std::string& key) {
  return fmt::format("{}={}; Path=/auth/v1; Max-Age={}; Secure; HttpOnly; SameSite=None", kCookieName, key,
                     kKeyLifetime.count());
}

}  // namespace

std::string device_key_hash(const Request& request) {
  const auto key = sent_key(request);
  return key.empty() ? "" : sha256_hex(key);
}

bool is_known_device(Call& call, const std::string& user_id, const std::string& key_hash) {
  return !key_hash.empty() &&
         call.db.exists(
             "SELECT 1 FROM known_devices WHERE user_id = ?1 AND key_hash = ?2 AND signed_in_at > ?3",
             {user_id, key_hash, to_iso(call.now - kKeyLifetime)});
}

void remember_device(Call& call, const std::string& user_id, Response& answer) {
  auto key = sent_key(call.request);
  if (key.empty()) key = to_hex(random_bytes(kKeyBytes));
  // The complement of the lookup's test: a row exactly 365 days old is unknown there and deleted
  // here.
  call.db.execute("DELETE FROM known_devices WHERE user_id = ?1 AND signed_in_at <= ?2",
                  {user_id, to_iso(call.now - kKeyLifetime)});
  // Each sign-in renews the time, so the year runs from the latest one.
  call.db.execute("REPLACE INTO known_devices (user_id, key_hash, signed_in_at) VALUES (?1, ?2, ?3)",
                  {user_id, sha256_hex(key), call.now_iso()});
  answer.headers["set-cookie"] = cookie_with(key);
}

void forget_devices(Call& call) {
  call.db.execute("DELETE FROM known_devices WHERE user_id = ?1", {call.caller.id});
}

}  // namespace lumaquill::services
