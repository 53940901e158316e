/*
 * Links students to teachers, by an invitation that the learner answers or by an administrator's
 * direct assignment. Invitations are stored by email address in teacher_invitations, links by
 * account in teacher_student_assignments, with one teacher per student. Accepting or assigning
 * removes the pair's invitation and creates or changes the link. A single query lists the caller's
 * own role, teacher, students and invitations for the page.
 */
#include "services/accounts/accounts.hpp"
#include "services/accounts/page_arguments.hpp"
#include "services/auth/users.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

// Somebody without a nickname is shown by their address, so that a student knows who is asking. A learner
// sees the invitations to their address, a teacher the ones they sent.
constexpr auto kRelationshipRows = R"(
  WITH people AS NOT MATERIALIZED (
    SELECT *, coalesce(nullif(display_name, ''), email) AS name, role IN ('teacher', 'admin') AS teaches
    FROM profiles
  ), relationships (section, since, id, kind, data) AS (
    SELECT 0, '', id, 'self', json_object('id', id, 'role', role) FROM people WHERE id = ?1
    UNION ALL
    SELECT 1, assigned_at, id, 'teacher',
           json_object('id', id, 'teacher_id', id, 'display_name', name, 'teacher_name', name,
                       'suspended', json(iif(teaches AND ?2 = 'student', 'false', 'true')))
    FROM teacher_student_assignments JOIN people ON id = teacher_id WHERE student_id = ?1
    UNION ALL
    SELECT 2, assigned_at, id, 'student',
           json_object('id', id, 'student_id', id, 'display_name', display_name, 'email', email,
                       'suspended', json(iif(role = 'student', 'false', 'true')))
    FROM teacher_student_assignments JOIN people ON id = student_id
    WHERE teacher_id = ?1 AND ?2 IN ('teacher', 'admin')
    UNION ALL
    SELECT 3, invitation.created_at, invitation.id, 'invitation',
           json_object('id', invitation.id, 'teacher_id', teacher_id, 'teacher_name', name,
                       'created_at', invitation.created_at)
    FROM teacher_invitations AS invitation JOIN people ON people.id = teacher_id AND teaches
    WHERE invitation.email = (SELECT email FROM profiles WHERE id = ?1) AND ?2 IN ('user', 'student')
    UNION ALL
    SELECT 4, created_at, id, 'invitation',
           json_object('id', id, 'teacher_id', teacher_id, 'email', email, 'created_at', created_at)
    FROM teacher_invitations WHERE teacher_id = ?1 AND ?2 IN ('teacher', 'admin')
  )
  SELECT kind, data AS "data:json" FROM relationships ORDER BY section, since, id LIMIT ?3 OFFSET ?4)";

/// Enough for a class or two waiting to answer, and a bound on what one teacher can leave in others' lists.
constexpr int kOpenInvitationsPerTeacher = 200;

// Administrators count as teachers here, as they do in the list query. The role is read from the
// database at the time of the call, so a link or invitation does not prove that somebody still
// teaches.
bool teaches(Database& db, const Json& user_id) {
  return db.exists("SELECT 1 FROM profiles WHERE id = ?1 AND role IN ('teacher', 'admin')", {user_id});
}

// Invitations hold no account id, so the student's address is looked up first. Invitations from
// other teachers stay.
void drop_invitation(Database& db, const Json& teacher_id, const Json& student_id) {
  db.execute(
      "DELETE FROM teacher_invitations WHERE teacher_id = ?1 AND email = (SELECT email FROM profiles WHERE "
      "id = "
      "?2)",
      {teacher_id, student_id});
}

// The query joins five sections into one list: the caller, their teacher, their students,
// invitations received and invitations sent. Limit and offset run over the whole list, so with a
// limit of 100 the first page has the caller's own row and up to 99 others. Section, time and id
// fix the order from page to page.
Json get_teaching_relationship_rows(Call& call, const Fields& arguments) {
  const PageArguments page(arguments);
  // The role decides which sections have rows: students and sent invitations appear for teachers
  // and administrators, received invitations for users and students. A link whose teacher or
  // student no longer has a fitting role is still listed, marked as suspended.
  return call.db.rows(kRelationshipRows,
                      {call.caller.id, role_name(call.caller.role), page.limit, page.offset});
}

/// The invitation waits for the address whether or not it has an account, and the answer is the same either
/// way, so it tells nobody who has one. The teacher's own students are not invited again.
Json invite_student(Call& call, const Fields& arguments) {
  const auto email = checked_email(arguments.text("p_email", kEmailCharacters));
  if (call.db.exists("SELECT 1 FROM profiles WHERE id = ?1 AND email = ?2", {call.caller.id, email})) {
    throw bad_request("不能邀请自己");
  }
  // An address that is already invited passes the limit, because it adds no row. With 200 open
  // invitations, repeating one of them still succeeds, and a new address is refused.
  const auto invited = call.db.exists(
      "SELECT 1 FROM teacher_invitations WHERE teacher_id = ?1 AND email = ?2", {call.caller.id, email});
  const auto open =
      call.db.value("SELECT count(*) FROM teacher_invitations WHERE teacher_id = ?1", {call.caller.id});
  if (!invited && open.get<int>() >= kOpenInvitationsPerTeacher) {
    throw Refusal(409, "TOO_MANY_INVITATIONS", "待确认的邀请过多，请等对方回应后再邀请");
  }
  // The insert does nothing when the address belongs to a student of this teacher or is already
  // invited. An address without an account has no profile to match, so its invitation is stored.
  call.db.execute(R"(
    INSERT INTO teacher_invitations (id, teacher_id, email, created_at)
    SELECT ?1, ?2, ?3, ?4
     WHERE NOT EXISTS (SELECT 1 FROM teacher_student_assignments JOIN profiles ON id = student_id
                        WHERE teacher_id = ?2 AND email = ?3)
    ON CONFLICT DO NOTHING)",
                  {random_uuid(), call.caller.id, email, call.now_iso()});
  return {{"submitted", true}};
}

/// A learner who says yes becomes a student; somebody who teaches would have to give that up first.
void accept_invitation(Call& call, const Json& teacher_id) {
  if (call.caller.role != Role::student && call.caller.role != Role::user) {
    throw forbidden("教师和管理员账号不能接受学生邀请");
  }
  // The teacher may have lost the role after sending the invitation.
  if (!teaches(call.db, teacher_id)) throw Refusal(409, "INVITATION_VOID", "对方已不是教师，邀请已失效");
  // The student is the key of the table, so an existing link, even to the same teacher, makes the
  // insert do nothing and `linked` 0. The learner is entered as assigned_by, having agreed to it
  // themselves.
  const auto linked = call.db.execute(R"(
    INSERT INTO teacher_student_assignments (student_id, teacher_id, assigned_by, assigned_at)
    VALUES (?1, ?2, ?1, ?3) ON CONFLICT DO NOTHING)",
                                      {call.caller.id, teacher_id, call.now_iso()});
  if (linked == 0) throw Refusal(409, "ALREADY_LINKED", "你已有教师，请先解除当前师生关系");
  // Only a 'user' is changed; somebody who is a student already keeps their profile and its
  // updated_at.
  call.db.execute("UPDATE profiles SET role = 'student', updated_at = ?2 WHERE id = ?1 AND role = 'user'",
                  {call.caller.id, call.now_iso()});
}

Json respond_to_teacher_invitation(Call& call, const Fields& arguments) {
  const bool accept = arguments.boolean("p_accept");
  // One statement finds the invitation, checks that it is addressed to the caller and removes it,
  // so it can be answered once. Declining needs nothing more.
  const auto teacher_id = call.db.value(R"(
    DELETE FROM teacher_invitations WHERE id = ?1 AND email = (SELECT email FROM profiles WHERE id = ?2)
    RETURNING teacher_id)",
                                        {arguments.uuid("p_invitation_id"), call.caller.id});
  // An unknown id and an invitation to somebody else get the same answer.
  if (teacher_id.is_null()) throw not_found("邀请不存在或已处理");
  if (accept) accept_invitation(call, teacher_id);
  return {{"accepted", accept}, {"teacher_id", teacher_id}};
}

Json unlink_teacher_student(Call& call, const Fields& arguments) {
  const auto student_id = arguments.uuid("p_student_id");
  // Either side of the link may end it, and so may an administrator. The student's profile is not
  // touched: the role stays 'student', and accept_invitation lets them take a new teacher.
  const auto removed = call.db.execute(
      "DELETE FROM teacher_student_assignments WHERE student_id = ?1 AND (?2 IN (student_id, teacher_id) OR "
      "?3)",
      {student_id, call.caller.id, call.caller.is_admin()});
  // Also the answer when the link exists but the caller has no part in it, so it does not reveal
  // the link.
  if (removed == 0) throw not_found("师生关系不存在或已解除");
  return {{"unlinked", true}, {"student_id", student_id}};
}

bool before_assignment_write(Call& call, const Json& stored, Json& values) {
  // Checked ahead of the row rule, because the refusals below would tell anybody an account's role.
  if (!call.caller.is_admin()) throw forbidden("只有管理员可以分配学生");
  // An update may name only one of the two columns; the other then comes from the stored row, so
  // that the pair is checked as it will be after the write.
  const auto& teacher_id =
      values.contains("teacher_id") ? values["teacher_id"] : member(stored, "teacher_id");
  const auto& student_id =
      values.contains("student_id") ? values["student_id"] : member(stored, "student_id");
  if (!teaches(call.db, teacher_id)) throw bad_request("负责人必须是教师或管理员");
  // A 'user' is refused here, whereas accept_invitation turns one into a student.
  if (!call.db.exists("SELECT 1 FROM profiles WHERE id = ?1 AND role = 'student'", {student_id})) {
    throw bad_request("只能为学生分配负责人");
  }
  // Left in place, the invitation would ask the student to accept a teacher they already have.
  drop_invitation(call.db, teacher_id, student_id);
  // Both columns are writable in the table's registration, but whatever the request sends for them
  // is overwritten here.
  values["assigned_by"] = call.caller.id;
  values["assigned_at"] = call.now_iso();
  return true;
}

}  // namespace

void register_relationships(Registry& registry) {
  registry.tables.push_back({
      .name = "teacher_student_assignments",
      .key = {"student_id"},
      .columns = {"student_id", "teacher_id", "assigned_by", "assigned_at"},
      .writable = {"student_id", "teacher_id", "assigned_by", "assigned_at"},
      .read = rule::owner_or_supervisor("student_id"),
      .insert = rule::admin(),
      .update = rule::admin(),
      .remove = rule::admin(),
      .before_write = before_assignment_write,
  });
  registry.rpcs.push_back({"get_teaching_relationship_rows", Access::read, get_teaching_relationship_rows});
  registry.rpcs.push_back({"invite_student", Access::write, invite_student, Audience::teachers});
  // Open to every role, because accept_invitation checks the role itself and a teacher or
  // administrator may still decline.
  registry.rpcs.push_back({"respond_to_teacher_invitation", Access::write, respond_to_teacher_invitation});
  registry.rpcs.push_back({"unlink_teacher_student", Access::write, unlink_teacher_student});
}

}  // namespace lumaquill::services
