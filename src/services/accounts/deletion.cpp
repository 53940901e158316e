/*
 * Deletes an account in two steps, database rows first and files second, after the caller has
 * confirmed with a password. A row in account_deletions links the steps: it is written in the
 * transaction that removes the account and deleted once the files are gone. One route serves both
 * people who delete themselves and administrators who delete others. If the files fail, the row
 * stays, administrators can list it, and the same request for that account finishes the work.
 */
#include "services/accounts/accounts.hpp"
#include "services/accounts/page_arguments.hpp"
#include "services/auth/email_change.hpp"
#include "services/auth/passwords.hpp"
#include "services/auth/sessions.hpp"
#include "services/core/failures.hpp"
#include "services/core/throttle.hpp"
#include "services/storage/storage.hpp"
#include "services/wordbooks/wordbooks.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

constexpr int kPasswordAttempts = 10;
constexpr std::chrono::minutes kPasswordWindow(5);

// The attempt is counted before the password is compared and given back only after a match, so
// requests that run side by side cannot all slip in ahead of the count.
void confirm_password(Call& call, const Fields& body, Throttle& failures) {
  const auto password = body.text("password", kPasswordCharacters);
  try {
    failures.count(call.caller.id, call.now);
  } catch (const Refusal& throttled) {
    // Only the message is replaced; status, code and headers stay as the throttle set them.
    Refusal refusal(throttled.status, throttled.code, "密码错误次数过多，请稍后再试");
    refusal.headers = throttled.headers;
    throw refusal;
  }
  const auto hash = call.db.value("SELECT password_hash FROM accounts WHERE id = ?1", {call.caller.id});
  // Not a 401, which the page would take for the end of its session.
  if (!password_matches(hash, password)) throw Refusal(403, "INVALID_PASSWORD", "当前密码不正确");
  failures.refund(call.caller.id);
}

// Called twice for one deletion: with the caller as known at the start, and in delete_records with
// the caller authenticated anew.
void require_right_to_delete(const Caller& caller, const std::string& target) {
  if (target != caller.id && !caller.is_admin()) throw forbidden("需要管理员权限");
}

/// Every area's rows go with the account, by their foreign keys. The job stays until the files have too.
void delete_records(Call& call, const std::string& target) {
  // Wordbooks, invitations, the account and the new job are committed together, so a refusal on
  // the way leaves no half-deleted account.
  Transaction transaction(call.db, Transaction::Kind::write);
  // The caller may have lost the right while the password was being checked.
  require_right_to_delete(authenticate(call, bearer_token(call.request)), target);
  // This and the invitations come before the account, whose row still has to be there for the
  // address to be looked up.
  delete_wordbooks_of(call, target);
  // Invitations wait by address, not by account, so no foreign key takes them along.
  call.db.execute("DELETE FROM teacher_invitations WHERE email = (SELECT email FROM accounts WHERE id = ?1)",
                  {target});
  // Zero rows means that the account is already gone. That is accepted while a job is left, which
  // lets an administrator repeat the request to clear the files, and is refused as not found
  // otherwise.
  if (call.db.execute("DELETE FROM accounts WHERE id = ?1", {target}) > 0) {
    call.db.execute("INSERT INTO account_deletions (id, deleted_account, created_at) VALUES (?1, ?2, ?3)",
                    {random_uuid(), target, call.now_iso()});
  } else if (!call.db.exists("SELECT 1 FROM account_deletions WHERE deleted_account = ?1", {target})) {
    throw not_found("目标账号不存在或已注销，请刷新列表");
  }
  transaction.commit();
}

// Can be repeated after a failure, because removing a path that no longer exists is not an error.
// The job is deleted last, so an exception from either removal leaves it in place.
[[nodiscard]] bool delete_files(Call& call, const std::string& target) {
  try {
    std::filesystem::remove_all(avatar_directory(call.environment, target));
    std::filesystem::remove(outbox_file(call.environment, target));
    call.db.execute("DELETE FROM account_deletions WHERE deleted_account = ?1", {target});
    return true;
  } catch (const std::exception& error) {
    log_failure("deleting an account's files", error.what());
    return false;
  }
}

/// The caller cannot come back once the account is gone, so files that stay are left to an administrator.
Json delete_own_account(Call& call, const Fields& body, Throttle& failures) {
  confirm_password(call, body, failures);
  delete_records(call, call.caller.id);
  return {{"deleted", true},
          {"user_id", call.caller.id},
          {"deletion_pending", !delete_files(call, call.caller.id)}};
}

// Unlike delete_own_account, this reports leftover files as an error, since the administrator can
// send the same request again.
Json delete_other_account(Call& call, const Fields& body, Throttle& failures) {
  const auto target = body.uuid("target_user_id");
  // Refused even for administrators, whose own account goes through delete_own_account.
  if (target == call.caller.id) throw bad_request("不能从此入口注销当前账号");
  require_right_to_delete(call.caller, target);
  confirm_password(call, body, failures);
  delete_records(call, target);
  if (!delete_files(call, target)) {
    Refusal unfinished(500, "DELETION_PENDING", "注销清理尚未完成，请继续清理");
    unfinished.fields = {{"deletion_pending", true}, {"user_id", target}};
    throw unfinished;
  }
  return {{"deleted", true}, {"user_id", target}};
}

// The phase is a constant because a job exists only once the rows are deleted, and completed_at is
// null because a finished job is removed. The id settles the order of jobs with equal times, which
// keeps pages stable.
Json admin_list_account_deletions(Call& call, const Fields& arguments) {
  const PageArguments page(arguments);
  return call.db.rows(R"(
    SELECT id, deleted_account AS user_id, 'files' AS phase, created_at, NULL AS completed_at
    FROM account_deletions ORDER BY created_at, id LIMIT ?1 OFFSET ?2)",
                      {page.limit, page.offset});
}

}  // namespace

void register_account_deletion(Registry& registry) {
  // The handler holds this one Throttle by shared pointer, so it outlives this function and both
  // actions draw on the same count of wrong passwords per caller.
  const auto failures = std::make_shared<Throttle>(kPasswordAttempts, kPasswordWindow);
  const auto manage = [failures](Call& call, const Fields&) {
    const auto json = json_body(call.request);
    const Fields body(json);
    const bool own = body.one_of("action", {"delete_account", "admin_delete_account"}) == "delete_account";
    return json_response(own ? delete_own_account(call, body, *failures)
                             : delete_other_account(call, body, *failures));
  };
  registry.routes.push_back({.method = "POST",
                             .path = "/functions/v1/account-management",
                             .access = Access::none,
                             .run = manage,
                             .needs_client_key = true});
  registry.rpcs.push_back(
      {"admin_list_account_deletions", Access::read, admin_list_account_deletions, Audience::admins});
}

}  // namespace lumaquill::services
