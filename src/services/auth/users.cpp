/*
 * Checks e-mail addresses, creates accounts and describes users to clients. An account is two rows
 * under one id, in accounts and in profiles, which describe_user joins again. Neither
 * is_email_taken nor create_account normalises, so callers pass them what checked_email or
 * normalize_email returned.
 */
#include "services/auth/users.hpp"

#include <algorithm>

#include "services/core/refusal.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

/// An address goes into the header of a mail, where these would change its meaning.
bool is_address_byte(unsigned char byte) {
  // Bytes above 0x7f pass, so addresses outside ASCII are accepted. The @ is left to
  // looks_like_email, which counts it.
  return byte > ' ' && byte != 0x7f &&
         std::string_view(R"(<>()[]\,;:")").find(static_cast<char>(byte)) == std::string_view::npos;
}

bool looks_like_email(const std::string& email) {
  const auto halves = split(email, '@');
  if (halves.size() != 2 || halves[0].empty() || !std::ranges::all_of(email, is_address_byte)) return false;
  const auto labels = split(halves[1], '.');
  return labels.size() > 1 && std::ranges::count(labels, "") == 0;
}

}  // namespace

std::string normalize_email(std::string_view email) {
  return to_lower(trim(email));
}

std::string checked_email(std::string_view email) {
  auto normalized = normalize_email(email);
  if (!looks_like_email(normalized)) throw Refusal(400, "email_address_invalid", "Email address is invalid");
  return normalized;
}

bool is_email_taken(Database& db, const std::string& email) {
  return db.exists("SELECT 1 FROM accounts WHERE email = ?1", {email});
}

std::string create_account(Database& db, const NewAccount& account, Time now) {
  if (is_email_taken(db, account.email)) throw Refusal(422, "user_already_exists", "User already registered");
  auto id = random_uuid();
  // Both inserts belong in one transaction of the caller. An account left without its profile
  // would not be found by the inner join in describe_user.
  db.execute(
      "INSERT INTO accounts (id, email, password_hash, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?4)",
      {id, account.email, account.password_hash, to_iso(now)});
  db.execute(
      "INSERT INTO profiles (id, email, display_name, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?4)",
      {id, account.email, account.display_name, to_iso(now)});
  return id;
}

Json describe_user(Call& call, const std::string& user_id) {
  // The expiry is tested in the join and not in WHERE, so an expired address change reads as null
  // instead of hiding the user.
  auto user = call.db.row(R"(
    SELECT id, accounts.email, 'authenticated' AS aud, 'authenticated' AS role, new_email,
           json_object('provider', 'email') AS "app_metadata:json",
           json_object('display_name', display_name) AS "user_metadata:json",
           accounts.created_at, accounts.updated_at
    FROM accounts JOIN profiles USING (id) LEFT JOIN email_changes ON user_id = id AND expires_at > ?2
    WHERE id = ?1)",
                          {user_id, call.now_iso()});
  // Without a pending change the key is absent, not null.
  if (user.at("new_email").is_null()) user.erase("new_email");
  return user;
}

}  // namespace lumaquill::services
