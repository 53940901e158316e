/*
 * Moves an account to a new address in two steps, joined by a token that works once. The request
 * stores the token's hash beside the wanted address and writes a letter with the plain token to
 * the account's outbox file. Opening the link consumes that row, and only then do the account and
 * its profile take the address.
 */
#include "services/auth/email_change.hpp"

#include "services/auth/users.hpp"
#include "services/core/files.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

// Sets both the stored expiry and the hours named in the letter, so the two agree.
constexpr std::chrono::hours kLinkLifetime(24);
constexpr std::size_t kTokenBytes = 32;

std::string mail(const std::string& address, const std::string& link) {
  return fmt::format(
      "To: {}\r\nSubject: =?UTF-8?B?{}?=\r\nMIME-Version: 1.0\r\n"
      "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
      "请在 {} 小时内打开下面的链接，确认将澜羽账号的邮箱改为本邮箱：\r\n\r\n{}\r\n\r\n"
      "如果这不是你本人的操作，请忽略这封邮件。\r\n",
      address, to_base64("确认你的澜羽新邮箱", Base64::standard), kLinkLifetime.count(), link);
}

Response notice(int status, const char* text) {
  return {.status = status, .headers = {{"content-type", "text/plain; charset=utf-8"}}, .body = text};
}

}  // namespace

std::filesystem::path outbox_file(const Environment& environment, const std::string& user_id) {
  return environment.data_directory / "outbox" / (user_id + ".eml");
}

Mail request_email_change(Call& call, const std::string& new_email) {
  if (is_email_taken(call.db, new_email)) {
    throw Refusal(422, "email_exists", "A user with this email address has already been registered");
  }
  // 32 random bytes become 64 hex digits. Only their hash is stored, so the table alone yields no
  // working link.
  const auto token = to_hex(random_bytes(kTokenBytes));
  call.db.execute(
      "REPLACE INTO email_changes (user_id, new_email, token_hash, expires_at) VALUES (?1, ?2, ?3, ?4)",
      {call.caller.id, new_email, sha256_hex(token), to_iso(call.now + kLinkLifetime)});
  const auto file = outbox_file(call.environment, call.caller.id);
  make_private_directory(file.parent_path());
  Mail letter{new_email, mail(new_email, fmt::format("{}{}?token={}", call.environment.public_url,
                                                     kEmailConfirmationPath, token))};
  write_private_file(file, letter.message);
  return letter;
}

Response confirm_email_change(Call& call, const Fields&) {
  // Deleting and reading in one statement lets a link succeed once; an unknown, used or expired
  // token gives no row.
  const auto change = call.db.row(
      "DELETE FROM email_changes WHERE token_hash = ?1 AND expires_at > ?2 RETURNING user_id, new_email",
      {sha256_hex(call.request.parameter("token")), call.now_iso()});
  if (change.is_null()) return notice(403, "验证链接无效或已过期，请在澜羽中重新修改邮箱。");
  // A file that is already gone must not stop the change, so the error is dropped.
  std::error_code ignored;
  std::filesystem::remove(outbox_file(call.environment, change["user_id"]), ignored);
  // Someone may have registered the address since the letter was written.
  if (is_email_taken(call.db, change["new_email"])) return notice(422, "这个邮箱已被使用，请换一个邮箱。");

  const SqlValues values = {change["user_id"], change["new_email"], call.now_iso()};
  // Both tables hold the address and have to change together.
  call.db.execute("UPDATE accounts SET email = ?2, updated_at = ?3 WHERE id = ?1", values);
  call.db.execute("UPDATE profiles SET email = ?2, updated_at = ?3 WHERE id = ?1", values);
  return notice(200, "邮箱已更换，下次请使用新邮箱登录澜羽。");
}

}  // namespace lumaquill::services
