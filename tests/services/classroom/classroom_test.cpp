/*
 * Tests the life of a classroom lesson: who can start and enter it, what ends it, and what the
 * history says afterwards. The fixture saves a room server first, since a lesson cannot start
 * without one. The tests then pass the answer of start on to the other actions through act.
 * Lessons also end by silence, so several tests depend on how far the clock is advanced between
 * calls.
 */
#include "services/classroom/room_server.hpp"
#include "services/support/access_table.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr auto kFunction = "/functions/v1/word-coaching";

// The data is a copy, so adding the action does not touch the caller's lesson. An empty argument
// arrives as null and becomes an object at the assignment.
Json request_for(const std::string& action, Json data) {
  data["action"] = action;
  return {{"action", "classroom"}, {"data", data}};
}

class Classroom : public ServicesTest {
 protected:
  Classroom() {
    EXPECT_TRUE(save_room_server(services().environment(), {"wss://rooms.example", "key", "room secret"}));
  }

  Reply act(Who who, const std::string& action, const Json& data = Json::object()) {
    return send(who, "POST", kFunction, request_for(action, data));
  }

  Reply try_start(const std::vector<std::string>& students) {
    return act(Who::linked_teacher, "start", {{"students", students}});
  }

  /// The answer, `{classId}`, is also what the other actions take.
  Json start() { return try_start({id(Who::owner)}).json; }

  Json history(Who who, int offset = 0) { return act(who, "history", {{"offset", offset}}).json; }
};

TEST_F(Classroom, OnlyItsTeacherAndItsStudentsReachALesson) {
  const auto lesson = start();
  // The student has to join first, because their history lists the lessons they came to.
  act(Who::owner, "joined", lesson);
  advance(1s);
  const std::set inside = {Who::owner, Who::linked_teacher};
  expect_access(
      *this,
      {
          {"POST", kFunction, request_for("start", {{"students", {"{owner}"}}}), {Who::linked_teacher}},
          {"POST", kFunction, request_for("current", {}), {Who::owner}, lesson["classId"]},
          {"POST", kFunction, request_for("connect", lesson), inside, "wss://rooms.example"},
          {"POST", kFunction, request_for("joined", lesson), inside, "\"ok\""},
          {"POST", kFunction, request_for("check", lesson), inside, "\"ok\""},
          {"POST", kFunction, request_for("end", lesson), {Who::linked_teacher}},
          {"POST", kFunction, request_for("history", {}), inside, "endedAt"},
      });
}

TEST_F(Classroom, StartsOnlyWithOneToTenOwnStudentsAndARoomServer) {
  std::vector<std::string> eleven(11);
  std::ranges::generate(eleven, random_uuid);
  EXPECT_EQ(try_start({}).status, 400);
  // Eleven unknown ids give 400 and not 403, so the number is checked before the ownership.
  EXPECT_EQ(try_start(eleven).status, 400);
  EXPECT_EQ(try_start({id(Who::owner), id(Who::other_user)}).status, 403);

  sql("DELETE FROM classroom_server");
  EXPECT_THAT(try_start({id(Who::owner)}).body, HasSubstr("CLASSROOM_NOT_CONFIGURED"));
  EXPECT_EQ(count("classroom_lessons"), 0);
}

TEST_F(Classroom, AStudentIsShutOutHoweverTheLessonEndsForThem) {
  // The unlinked case has to come last, because it deletes the assignment that start needs in the
  // other rounds.
  const std::vector<std::pair<std::string, std::function<void(const Json&)>>> endings = {
      {"ended", [&](const Json& lesson) { act(Who::linked_teacher, "end", lesson); }},
      {"replaced", [&](const Json&) { start(); }},
      {"abandoned", [&](const Json&) { advance(181s); }},
      {"unlinked", [&](const Json&) { sql("DELETE FROM teacher_student_assignments"); }}};
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    const auto lesson = start();
    ASSERT_EQ(act(Who::owner, "check", lesson).status, 200);
    end(lesson);
    for (const auto* action : {"check", "joined", "connect"}) {
      EXPECT_EQ(act(Who::owner, action, lesson).status, 403) << action;
    }
    // In the replaced case there is a new current lesson, so the answer need not be empty, just
    // different.
    EXPECT_NE(act(Who::owner, "current").json, lesson);
  }
}

TEST_F(Classroom, AnAbandonedLessonEndedWhenItsTeacherWasLastHeardOf) {
  const auto lesson = start();
  // A lesson survives 170 seconds without its teacher but not 181, and the teacher's check starts
  // the count again. The student's check does not: 20 seconds after it the teacher has been silent
  // for 190, and the lesson is over.
  advance(170s);
  ASSERT_EQ(act(Who::linked_teacher, "check", lesson).status, 200);
  const auto last_heard = to_iso(now());
  advance(170s);
  ASSERT_EQ(act(Who::owner, "check", lesson).status, 200);
  advance(20s);

  EXPECT_EQ(act(Who::linked_teacher, "check", lesson).status, 403);
  // Ending the lesson late is accepted but does not move its end, which stays at the teacher's
  // last check.
  EXPECT_EQ(act(Who::linked_teacher, "end", lesson).status, 200);
  const auto row = history(Who::linked_teacher).at(0);
  EXPECT_EQ(row["endedAt"], last_heard);
  EXPECT_EQ(row["active"], false);
}

TEST_F(Classroom, HistoryPagesNewestFirstAndKnowsWhoCame) {
  // These twenty missed lessons and the one below make 21: a full page of 20 and one more at
  // offset 20. The second between them gives each its own starting time.
  for (int missed = 0; missed < 20; ++missed) {
    start();
    advance(1s);
  }
  const auto lesson = start();
  const auto arrival = to_iso(now());
  act(Who::owner, "joined", lesson);
  advance(1s);
  // Joining again changes neither the time of arrival nor the number of attendees.
  act(Who::owner, "joined", lesson);

  const auto taught = history(Who::linked_teacher);
  ASSERT_EQ(taught.size(), 20);
  EXPECT_EQ(taught[0]["attendeeNames"].size(), 1);
  EXPECT_EQ(taught[0]["active"], true);
  EXPECT_EQ(taught[1]["attendeeNames"], Json::array());
  EXPECT_EQ(history(Who::linked_teacher, 20).size(), 1);

  const auto attended = history(Who::owner);
  ASSERT_EQ(attended.size(), 1);
  EXPECT_EQ(attended[0]["joinedAt"], arrival);
}

}  // namespace
}  // namespace lumaquill::services
