/*
 * Keeps the permission to use a custom AI interface as one row per account in
 * user_custom_ai_access. The administrators' RPC adds or deletes that row, and the other RPC tells
 * callers whether they are allowed. An administrator is allowed without a row, so the row alone
 * does not give the answer.
 */
#include "services/accounts/accounts.hpp"

namespace lumaquill::services {
namespace {

Json get_local_ai_access(Call& call, const Fields&) {
  const bool granted =
      call.db.exists("SELECT 1 FROM user_custom_ai_access WHERE user_id = ?1", {call.caller.id});
  return {{"user_id", call.caller.id}, {"allowed", granted || call.caller.is_admin()}};
}

Json admin_set_local_ai_access(Call& call, const Fields& arguments) {
  const auto user_id = arguments.uuid("p_user_id");
  const bool allowed = arguments.boolean("p_allowed");
  const auto role = call.db.value("SELECT role FROM profiles WHERE id = ?1", {user_id});
  if (role.is_null()) throw not_found("目标账号不存在或已注销");
  // Revoking could have no effect, since get_local_ai_access answers true for an administrator
  // whatever the table holds.
  if (role == "admin" && !allowed) throw bad_request("管理员始终可以使用自定义 AI 接口");
  if (allowed) {
    // A second grant changes nothing: the row keeps the granted_by and granted_at of the first.
    call.db.execute(R"(
      INSERT INTO user_custom_ai_access (user_id, granted_by, granted_at) VALUES (?1, ?2, ?3)
      ON CONFLICT DO NOTHING)",
                    {user_id, call.caller.id, call.now_iso()});
  } else {
    call.db.execute("DELETE FROM user_custom_ai_access WHERE user_id = ?1", {user_id});
  }
  return {{"user_id", user_id}, {"allowed", allowed}};
}

}  // namespace

void register_ai_access(Registry& registry) {
  registry.tables.push_back({
      .name = "user_custom_ai_access",
      .key = {"user_id"},
      .columns = {"user_id", "granted_at"},
      .read = rule::any_of({rule::owner(), rule::admin()}),
  });
  registry.rpcs.push_back({"get_local_ai_access", Access::read, get_local_ai_access});
  registry.rpcs.push_back(
      {"admin_set_local_ai_access", Access::write, admin_set_local_ai_access, Audience::admins});
}

}  // namespace lumaquill::services
