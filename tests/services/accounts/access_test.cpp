/*
 * Checks who may read or change account data through the service's HTTP interface. Each test hands
 * expect_access() a table whose rows give a method, a target, a body and the members of the cast
 * who are admitted; an empty set admits nobody. Reads also name a text that belongs to the
 * protected data. Names in braces, such as {owner}, stand for cast members in targets, bodies and
 * texts.
 */
#include "services/support/access_table.hpp"

namespace lumaquill::services {
namespace {

using enum Who;
using AccountAccess = ServicesTest;

TEST_F(AccountAccess, Profiles) {
  const auto* owners = "/rest/v1/profiles?id=eq.{owner}";
  // Owners may rename themselves but not change their role, and the admin's own role is closed
  // even to the admin. The upsert has a row of its own because it is another way to write the
  // columns that PATCH guards. The opening quote in the first text keeps longer addresses that end
  // the same way from matching.
  expect_access(*this,
                {
                    {"GET", "/rest/v1/profiles", {}, kOwnerAndSupervisors, "\"owner@example.com"},
                    {"GET", "/rest/v1/profiles", {}, {linked_teacher, admin}, "linked_teacher@example.com"},
                    {"PATCH", owners, {{"display_name", "小羽"}}, {owner, admin}},
                    {"PATCH", owners, {{"role", "admin"}}, {admin}},
                    {"PATCH", "/rest/v1/profiles?id=eq.{linked_teacher}", {{"role", "admin"}}, {admin}},
                    {"PATCH", "/rest/v1/profiles?id=eq.{admin}", {{"role", "user"}}, {}},
                    {"PATCH", owners, {{"email", "new@example.com"}}, {}},
                    {"PATCH", owners, {{"id", "{admin}"}}, {}},
                    {"POST", "/rest/v1/profiles", {{"id", "{owner}"}, {"role", "admin"}}, {}, "", kUpsert},
                    {"DELETE", owners, {}, {}},
                    {"GET", "/rest/v1/accounts", {}, {}, "argon2"},
                    {"GET", "/rest/v1/sessions", {}, {}, "{owner}"},
                });
}

TEST_F(AccountAccess, TeachingLinks) {
  const std::string links = "/rest/v1/teacher_student_assignments";
  const auto link = [](const char* student) {
    return Json{{"student_id", student}, {"teacher_id", "{other_teacher}"}};
  };
  // With on_conflict=student_id a POST can replace a student's present link as well as add one, so
  // it is held to the same rule as PATCH and DELETE: admin alone.
  expect_access(
      *this,
      {
          {"GET", links, {}, kOwnerAndSupervisors, "{owner}"},
          {"POST", links + "?on_conflict=student_id", link("{owner}"), {admin}, "", kUpsert},
          {"POST", links + "?on_conflict=student_id", link("{other_user}"), {admin}, "", kUpsert},
          {"PATCH", links + "?student_id=eq.{owner}", {{"student_id", "{other_user}"}}, {admin}},
          {"DELETE", links + "?student_id=eq.{owner}", {}, {admin}},
          {"POST", "/rest/v1/rpc/invite_student", {{"p_email", email_of(other_user)}}, kTeachers},
          {"POST",
           "/rest/v1/rpc/unlink_teacher_student",
           {{"p_student_id", "{owner}"}},
           kOwnerAndSupervisors},
          {"POST", "/rest/v1/rpc/get_teaching_relationship_rows", {}, {owner, linked_teacher}, "{owner}"},
      });
}

TEST_F(AccountAccess, Administration) {
  // The reads below look for these rows; without them, an empty table could not be told from a
  // refusal.
  sql("INSERT INTO user_custom_ai_access VALUES ('{owner}', NULL, '2026-01-01T00:00:00.000Z');"
      "INSERT INTO account_deletions VALUES ('job', 'somebody', '2026-01-01T00:00:00.000Z')");
  const Json deletion = {
      {"action", "admin_delete_account"}, {"target_user_id", "{owner}"}, {"password", kCastPassword}};
  // Direct writes to the access table are closed to everyone, the admin included; a grant is
  // changed through admin_set_local_ai_access. The deletion names the owner as its target, yet the
  // owner is not admitted to that action.
  expect_access(*this, {
                           {"GET", "/rest/v1/user_custom_ai_access", {}, {owner, admin}, "{owner}"},
                           {"POST", "/rest/v1/user_custom_ai_access", {{"user_id", "{other_user}"}}, {}},
                           {"POST", "/rest/v1/rpc/get_local_ai_access", {}, {owner, admin}, "true"},
                           {"POST",
                            "/rest/v1/rpc/admin_set_local_ai_access",
                            {{"p_user_id", "{other_user}"}, {"p_allowed", true}},
                            {admin}},
                           {"POST",
                            "/rest/v1/rpc/admin_set_local_ai_access",
                            {{"p_user_id", "{owner}"}, {"p_allowed", false}},
                            {admin}},
                           {"POST", "/rest/v1/rpc/admin_list_account_deletions", {}, {admin}, "somebody"},
                           {"POST", "/functions/v1/account-management", deletion, {admin}},
                       });
}

}  // namespace
}  // namespace lumaquill::services
