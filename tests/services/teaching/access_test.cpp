/*
 * Checks who may see and change what a teacher gives a student, and how learning tasks replace
 * each other and expire. `teach` sets up one student's data, and `reads` lists the requests that
 * show it, together with the people allowed to make them. The access tests run such lists through
 * `expect_access`, before and after the teacher loses the student. The task tests look at the
 * stored statuses directly, since these tell whether an older task was touched.
 */
#include "services/support/access_table.hpp"
#include "services/support/wordbooks.hpp"

namespace lumaquill::services {
namespace {

using enum Who;

const std::string kRpc = "/rest/v1/rpc/";
const std::string kTasks = "/rest/v1/learning_tasks";
const std::string kNotes = "/rest/v1/report_teacher_notes";
const Json kAboutOwner = {{"p_student_id", "{owner}"}, {"p_limit", 30}};

class Teaching : public ServicesTest {
 protected:
  // By default the dates run from 2020 to 2099, so the task is current wherever a test sets the
  // clock. `changes` replaces single fields, which lets a test make exactly one of them wrong.
  Json task(Who teacher, const Json& changes = Json::object()) {
    Json row = {{"student_id", "{owner}"},
                {"teacher_id", id(teacher)},
                {"book_id", db().value("SELECT id FROM wordbooks WHERE code = 'cet4'")},
                {"daily_new_words", 20},
                {"start_date", "2020-01-01"},
                {"due_date", "2099-01-01"},
                {"note", "每天坚持"}};
    row.update(changes);
    return row;
  }

  // The period is the single day before the fixture's clock begins, so it is already over.
  Json note(Who teacher) {
    return {{"student_id", "{owner}"},      {"teacher_id", id(teacher)},  {"report_type", "daily"},
            {"period_start", "2026-03-01"}, {"period_end", "2026-03-01"}, {"teacher_comment", "进步很大"}};
  }

  /// Gives the owner a task, a note, an assigned book and a word that they keep getting wrong.
  void teach() {
    send(linked_teacher, "POST", kTasks, task(linked_teacher));
    send(linked_teacher, "POST", kNotes, note(linked_teacher));
    rpc(linked_teacher, "assign_teacher_wordbook",
        assignment_request(create_wordbook(*this, linked_teacher)));
    const SqlValues values = {id(owner), to_iso(now())};
    // Two wrong first attempts, made by joining the word to a list of two event ids. They agree
    // with the `wrong_count` of 2 in the progress row below.
    db().execute(R"(
      INSERT INTO learning_events (event_id, user_id, word_id, mode, first_attempt_correct, created_at, updated_at)
      SELECT value, ?1, words.id, 'review', 0, ?2, ?2 FROM words, json_each('["a", "b"]') WHERE lemma = 'apple')",
                 values);
    db().execute(R"(
      INSERT INTO user_word_progress (user_id, word_id, wrong_count, first_studied_at, client_state_updated_at,
                                      updated_at)
      SELECT ?1, id, 2, ?2, ?2, ?2 FROM words WHERE lemma = 'apple')",
                 values);
  }

  // `readers` applies to the rows that concern a named student. The last two procedures take no
  // student and report on the caller, so only the owner, who has the data, finds the word there.
  std::vector<AccessRow> reads(const std::set<Who>& readers) {
    return {
        {"GET", kTasks, {}, readers, "每天坚持"},
        {"GET", kNotes, {}, readers, "进步很大"},
        {"POST", kRpc + "get_student_recent_learning_records", kAboutOwner, readers, "apple"},
        {"POST", kRpc + "get_student_weak_items", kAboutOwner, readers, "apple"},
        {"GET",
         kRpc + "get_student_assigned_wordbook_progress?p_student_id={owner}",
         {},
         readers,
         "first_studied"},
        {"POST", kRpc + "get_learning_diagnosis_facts", Json::object(), {owner}, "apple"},
        {"POST", kRpc + "get_word_error_summary", {{"p_limit", 9}, {"p_offset", 0}}, {owner}, "apple"},
    };
  }

  // Sorted by creation time, so a test that makes two tasks must move the clock between them to
  // get a fixed order.
  Json statuses() {
    return db().value(R"(SELECT json_group_array(status) AS "all:json"
                           FROM (SELECT status FROM learning_tasks ORDER BY created_at))");
  }
};

TEST_F(Teaching, OnlyTheStudentsOwnTeacherAndAdministratorsReachThem) {
  teach();
  advance(std::chrono::seconds(1));
  expect_access(*this, reads(kOwnerAndSupervisors));
  // The linked teacher and administrators may cancel a task, but nobody may change its daily load
  // or delete it. A note can be changed only by the teacher who wrote it, not even by an
  // administrator.
  expect_access(
      *this,
      {
          {"POST", kRpc + "get_teacher_content_dashboard", Json::object(), {linked_teacher}, "learned_count"},
          {"PATCH", kTasks + "?student_id=eq.{owner}", {{"status", "cancelled"}}, {linked_teacher, admin}},
          {"PATCH", kTasks + "?student_id=eq.{owner}", {{"daily_new_words", 1}}, {}},
          {"DELETE", kTasks + "?student_id=eq.{owner}", {}, {}},
          {"PATCH", kNotes + "?student_id=eq.{owner}", {{"teacher_comment", "改过"}}, {linked_teacher}},
          {"DELETE", kNotes + "?student_id=eq.{owner}", {}, {}},
      });
  for (const auto who : kSignedIn) {
    // Everyone names themselves as the teacher here, so a refusal comes from who they are and not
    // from a mismatched `teacher_id`. The other teacher has the right role but not this student.
    const auto authors = who == linked_teacher || who == admin ? std::set{who} : std::set<Who>{};
    expect_access(*this,
                  {{"POST", kTasks, task(who), authors}, {"POST", kNotes, note(who), authors, "", kUpsert}});
  }
}

TEST_F(Teaching, AFormerTeacherGetsNothing) {
  teach();
  // Only the link goes. The task and the note still carry this teacher's id, so having written
  // them must not be enough to read or change them.
  sql("DELETE FROM teacher_student_assignments");
  expect_access(*this, reads({owner, admin}));
  expect_access(*this,
                {
                    {"POST", kRpc + "get_teacher_content_dashboard", Json::object(), {}, "learned_count"},
                    {"POST", kTasks, task(linked_teacher), {}},
                    {"PATCH", kTasks + "?student_id=eq.{owner}", {{"status", "cancelled"}}, {admin}},
                    {"POST", kNotes, note(linked_teacher), {}, "", kUpsert},
                });
}

TEST_F(Teaching, ANewTaskReplacesTheActiveOneButARefusedOneDoesNot) {
  send(linked_teacher, "POST", kTasks, task(linked_teacher));
  advance(std::chrono::seconds(1));
  // Each fault spoils one field: an unknown book, a due date before the start in 2020, 1001 words
  // a day, and a note of 501 characters. The first task must still be active afterwards, so a
  // refused request may not leave a cancellation behind.
  for (const Json& fault : {Json{{"book_id", "none"}}, Json{{"due_date", "2019-12-31"}},
                            Json{{"daily_new_words", 1001}}, Json{{"note", std::string(501, 'x')}}}) {
    EXPECT_EQ(send(admin, "POST", kTasks, task(admin, fault)).status, 400) << fault;
  }
  EXPECT_EQ(statuses(), Json::array({"active"}));

  // The new task comes from a different teacher than the first, which shows that the replacement
  // goes by student and not by author.
  send(admin, "POST", kTasks, task(admin));
  EXPECT_EQ(statuses(), Json::array({"cancelled", "active"}));
}

TEST_F(Teaching, ATaskExpiresOnceItsLastDayIsOverEverywhere) {
  // Midnight UTC of the current day, 2 March, which is also the due date. The clock is at 08:00,
  // so moving to 39 hours after that midnight means 31 hours ahead, to 15:00 on 3 March. The task
  // is still active then and has expired at 16:00, 40 hours after its last day began.
  const auto day = std::chrono::floor<std::chrono::days>(now());
  send(linked_teacher, "POST", kTasks, task(linked_teacher, {{"due_date", to_iso(day).substr(0, 10)}}));
  advance(day + std::chrono::hours(39) - now());
  rpc(owner, "expire_learning_tasks");
  EXPECT_EQ(statuses(), Json::array({"active"}));

  advance(std::chrono::hours(1));
  rpc(owner, "expire_learning_tasks");
  EXPECT_EQ(statuses(), Json::array({"expired"}));
}

}  // namespace
}  // namespace lumaquill::services
