/*
 * Keeps the state of video lessons in the database and hands out tokens for the room server. A
 * lesson is open while ended_at is null, and its seats say which students belong to it. The
 * teacher starts it, both sides connect and report, and it closes by end, by the teacher's next
 * start or by the teacher's silence. classroom_action is the way in: it closes abandoned lessons
 * first and then runs the handler named in the request.
 */
#include "services/classroom/classroom.hpp"

#include <map>
#include <set>

#include "services/classroom/room_server.hpp"
#include "services/core/refusal.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

constexpr Range kStudentsPerLesson = {1, 10};
constexpr Range kActionLength = {1, 20};
constexpr Range kHistoryOffset = {0, 1'000'000};
constexpr int kHistoryPageRows = 20;

/// The teacher's page reports every 45 s and gives up by itself after two minutes without an answer.
constexpr std::chrono::minutes kAbandonedAfter(3);

/// The open lesson in which ?1 has a seat, for as long as its teacher is still theirs.
constexpr auto kLessonOfStudent = R"(
  SELECT id FROM classroom_lessons
  JOIN classroom_seats ON lesson_id = id
  JOIN active_teaching_links USING (teacher_id, student_id)
  WHERE student_id = ?1 AND ended_at IS NULL)";
// Finds one row at most, because start closes the teacher's open lesson before it adds another.
constexpr auto kLessonOfTeacher =
    "SELECT id FROM classroom_lessons WHERE teacher_id = ?1 AND ended_at IS NULL";

// The names are sorted in the inner query so that they are gathered in order of joining. size
// counts the students who were given a seat, attendeeNames lists those who came, and it is an
// empty array when none did.
constexpr auto kTeacherHistory = R"(
  SELECT size, started_at AS startedAt, ended_at AS endedAt, ended_at IS NULL AS "active:bool",
    (SELECT json_group_array(name) FROM (
       SELECT coalesce(nullif(display_name, ''), '同学') AS name
       FROM classroom_seats JOIN profiles ON profiles.id = student_id
       WHERE lesson_id = lesson.id AND joined_at IS NOT NULL ORDER BY joined_at, student_id)
    ) AS "attendeeNames:json"
  FROM classroom_lessons AS lesson WHERE teacher_id = ?1
  ORDER BY started_at DESC, id LIMIT ?2 OFFSET ?3)";
// Unlike kLessonOfStudent, this does not ask for an active teaching link, so past lessons stay
// listed after the link has ended.
constexpr auto kStudentHistory = R"(
  SELECT size, joined_at AS joinedAt, ended_at AS endedAt, ended_at IS NULL AS "active:bool",
    display_name AS teacherName
  FROM classroom_seats
  JOIN classroom_lessons AS lesson ON lesson.id = lesson_id
  JOIN profiles ON profiles.id = teacher_id
  WHERE student_id = ?1 AND joined_at IS NOT NULL
  ORDER BY started_at DESC, lesson.id LIMIT ?2 OFFSET ?3)";

Json success() {
  return {{"ok", true}};
}

void require_teacher(const Call& call) {
  if (!call.caller.teaches()) throw forbidden("只有老师可以开课或下课");
}

/// Such a lesson ended when its teacher was last heard of.
void close_abandoned_lessons(Call& call) {
  // At 10:03:01 a lesson last reported at 10:00:00 is closed with 10:00:00 as its end, while one
  // reported at 10:00:30 stays open.
  call.db.execute(
      "UPDATE classroom_lessons SET ended_at = teacher_seen_at WHERE ended_at IS NULL AND teacher_seen_at < "
      "?1",
      {to_iso(call.now - kAbandonedAfter)});
}

Json open_lesson_id(Call& call) {
  return call.db.value(call.caller.teaches() ? kLessonOfTeacher : kLessonOfStudent, {call.caller.id});
}

/// A stranger learns no more than somebody whose lesson is over.
std::string require_open_lesson(Call& call, const Fields& data) {
  auto id = data.uuid("classId");
  // A null from open_lesson_id equals no id, so having no lesson and naming another one end in the
  // same refusal.
  if (open_lesson_id(call) != id) throw forbidden("课堂已结束");
  return id;
}

Json start(Call& call, const Fields& data) {
  require_teacher(call);
  const auto chosen = data.uuids("students", kStudentsPerLesson);
  // Duplicates must go before the count below. Three ids with one repeated make a set of two,
  // which matches two links; compared with three, the request would be refused.
  const std::set<std::string> students(chosen.begin(), chosen.end());
  const auto linked = call.db.value(R"(
    SELECT count(*) FROM active_teaching_links
    WHERE teacher_id = ?1 AND student_id IN (SELECT value FROM json_each(?2)))",
                                    {call.caller.id, students});
  if (linked != students.size()) throw forbidden("只能给自己的学生上课");
  // Called for its refusal alone, and before the first write: without a configured server the
  // teacher's previous lesson is not touched.
  require_room_server(call);

  const auto id = random_uuid();
  // Has to come before the insert, or it would end the new lesson too.
  call.db.execute("UPDATE classroom_lessons SET ended_at = ?2 WHERE teacher_id = ?1 AND ended_at IS NULL",
                  {call.caller.id, call.now_iso()});
  // teacher_seen_at starts at the time of opening, so a lesson whose teacher never reports is
  // closed after kAbandonedAfter as well.
  call.db.execute(R"(
    INSERT INTO classroom_lessons (id, teacher_id, size, started_at, teacher_seen_at)
    VALUES (?1, ?2, ?3, ?4, ?4))",
                  {id, call.caller.id, students.size(), call.now_iso()});
  call.db.execute("INSERT INTO classroom_seats (lesson_id, student_id) SELECT ?1, value FROM json_each(?2)",
                  {id, students});
  return {{"classId", id}};
}

// Looks for a seat, whatever the caller's role, and answers with a null classId when there is
// none.
Json current(Call& call, const Fields&) {
  return {{"classId", call.db.value(kLessonOfStudent, {call.caller.id})}};
}

Json connect(Call& call, const Fields& data) {
  const auto id = require_open_lesson(call, data);
  const auto server = require_room_server(call);
  // Taken from the caller's role and not from the request, since the room token grants screen
  // sharing and data messages by it.
  const bool teaching = call.caller.teaches();
  const auto token = room_token(call, server, id, teaching);
  return {{"url", server.url}, {"token", token}, {"teaching", teaching}};
}

Json joined(Call& call, const Fields& data) {
  const auto id = require_open_lesson(call, data);
  // The first time of joining is kept when a student reconnects. A caller without a seat, such as
  // the teacher, changes no row and still gets a success.
  call.db.execute(R"(
    UPDATE classroom_seats SET joined_at = ?3 WHERE lesson_id = ?1 AND student_id = ?2 AND joined_at IS NULL)",
                  {id, call.caller.id, call.now_iso()});
  return success();
}

Json check(Call& call, const Fields& data) {
  const auto id = require_open_lesson(call, data);
  // A student may call this to learn whether the lesson is still open, but the condition on
  // teacher_id lets only its teacher's report prolong it.
  call.db.execute("UPDATE classroom_lessons SET teacher_seen_at = ?3 WHERE id = ?1 AND teacher_id = ?2",
                  {id, call.caller.id, call.now_iso()});
  return success();
}

/// Ending a lesson that is over already succeeds, and leaves its time as it is.
Json end(Call& call, const Fields& data) {
  require_teacher(call);
  const auto id = data.uuid("classId");
  const auto found = call.db.execute(
      "UPDATE classroom_lessons SET ended_at = coalesce(ended_at, ?3) WHERE id = ?1 AND teacher_id = ?2",
      {id, call.caller.id, call.now_iso()});
  // A lesson that had ended already still counts as an updated row, so zero means that the id is
  // unknown or belongs to another teacher.
  if (found == 0) throw forbidden("课堂已结束");
  return success();
}

Json history(Call& call, const Fields& data) {
  const auto offset = data.has("offset") ? data.integer("offset", kHistoryOffset) : 0;
  return call.db.rows(call.caller.teaches() ? kTeacherHistory : kStudentHistory,
                      {call.caller.id, kHistoryPageRows, offset});
}

}  // namespace

Json classroom_action(Call& call, const Fields& data) {
  static const std::map<std::string, Json (*)(Call&, const Fields&)> actions = {
      {"start", start}, {"current", current}, {"connect", connect}, {"joined", joined},
      {"check", check}, {"end", end},         {"history", history}};
  const auto action = actions.find(data.text("action", kActionLength));
  if (action == actions.end()) throw bad_request("未知的课堂操作");
  // Runs before the handler, so a report that comes too late finds the lesson closed and cannot
  // revive it.
  close_abandoned_lessons(call);
  return action->second(call, data);
}

}  // namespace lumaquill::services
