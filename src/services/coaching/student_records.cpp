#include "services/coaching/student_records.hpp"

#include <algorithm>

#include "services/core/refusal.hpp"
#include "services/learning/days.hpp"
#include "services/learning/records.hpp"
#include "services/tables/declaration.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::coaching {
namespace {

using namespace std::chrono;

/// A card that was on show for longer was left standing.
constexpr milliseconds kLongestStep = minutes(5);

std::int64_t seconds_counted(milliseconds elapsed) {
  return round<seconds>(std::min(elapsed, kLongestStep)).count();
}

/// The later of two states wins, and the clock of the student's device may be ahead of this one.
Time after(const Json& stored_time, Time now) {
  if (stored_time.is_null()) return now;
  return std::max(now, parse_iso(stored_time.get<std::string>()).value() + milliseconds(1));
}

}  // namespace

Json coachable_students(Call& call) {
  return call.db.rows(R"(
    SELECT id, iif(display_name = '', email, display_name) AS name FROM profiles
    WHERE role = 'student' AND (?2 OR id IN (SELECT student_id FROM active_teaching_links WHERE teacher_id = ?1))
    ORDER BY name, id)",
                      {call.caller.id, call.caller.is_admin()});
}

StudentRecords::StudentRecords(Call& call, std::string student_id, std::string book_id, Calendar calendar)
    : call_(call),
      student_id_(std::move(student_id)),
      book_id_(std::move(book_id)),
      calendar_(calendar),
      scheduler_(call.now, calendar) {
  const bool is_student =
      call.db.exists("SELECT 1 FROM profiles WHERE id = ?1 AND role = 'student'", {student_id_});
  if (!is_student || !is_owner_or_supervisor(call, student_id_)) throw forbidden("只能带背已关联的学生");
  if (!call.db.exists("SELECT 1 FROM wordbooks WHERE id = ?1 AND is_active", {book_id_}))
    throw not_found("词书不存在或已下架");
}

WordIds StudentRecords::book_words() const {
  return call_.db.value(
      R"(SELECT json_group_array(word_id) AS "ids:json" FROM wordbook_learning_items WHERE wordbook_id = ?1)",
      {book_id_});
}

void StudentRecords::require_in_book(const WordIds& word_ids) const {
  if (items(word_ids).size() != word_ids.size()) throw bad_request("所选单词不在这本词书中");
}

Json StudentRecords::items(const WordIds& word_ids) const {
  // The unary plus makes SQLite look the words up one by one, instead of reading the book for each.
  return call_.db.rows(R"(
    SELECT word_id AS wordId, lemma AS word, raw_meaning AS meaning
    FROM json_each(?2) AS wanted JOIN wordbook_learning_items ON word_id = wanted.value AND +wordbook_id = ?1
    ORDER BY wanted.key)",
                       {book_id_, word_ids});
}

Json StudentRecords::progress_rows(const WordIds& word_ids) const {
  return call_.db.rows(R"(
    SELECT word_id, first_studied_at, last_reviewed_at, actual_reviewed_at, next_due_at, mastery_stage,
           day0_pass1_completed, day0_pass2_completed, day0_pass3_completed, review_stage, review_correct_streak,
           relearning_step, lapse_count, day0_lapse_count, weakness_score, scheduler_schema_version
    FROM user_word_progress WHERE user_id = ?1 AND word_id IN (SELECT value FROM json_each(?2)))",
                       {student_id_, word_ids});
}

WordIds StudentRecords::mastered_among(const WordIds& word_ids) const {
  return call_.db.value(R"(
    SELECT json_group_array(word_id) AS "ids:json" FROM user_word_marks
    WHERE user_id = ?1 AND is_mastered_override AND word_id IN (SELECT value FROM json_each(?2)))",
                        {student_id_, word_ids});
}

Json StudentRecords::facts(const WordIds& word_ids) const {
  return {{"items", items(word_ids)},
          {"progress", progress_rows(word_ids)},
          {"masteredIds", mastered_among(word_ids)}};
}

std::optional<FollowUp> StudentRecords::record_answer(const Plan& plan, const Answer& answer) {
  const std::string word_id = answer.question["targetWordId"];
  const bool correct = answer.option_id == word_id;
  auto progress = progress_from_row(stored_row(word_id));
  const bool is_new = !progress.first_studied;
  const bool is_first_review = plan.mode != Mode::initial && !was_reviewed_today(word_id);

  const auto follow_up = scheduler_.apply_answer(progress, plan, correct);
  store(word_id, progress, this_book());
  write_answer_event(plan, answer, correct);
  const Json delta = {{"total_actions", 1},
                      {correct ? "correct_answers" : "wrong_answers", 1},
                      {"study_seconds", seconds_counted(answer.elapsed)}};
  add_to_day(answer.question["eventId"], delta, is_new, is_first_review);
  return follow_up;
}

void StudentRecords::record_detail_viewed(const std::string& event_id) {
  call_.db.execute(
      "UPDATE learning_events SET viewed_correct_detail = 1, updated_at = ?3 WHERE event_id = ?1 AND user_id "
      "= ?2",
      {event_id, student_id_, call_.now_iso()});
}

void StudentRecords::record_time(const std::string& receipt_id, milliseconds elapsed) {
  add_to_day(receipt_id, {{"study_seconds", seconds_counted(elapsed)}});
}

void StudentRecords::record_learned_on_paper(const WordIds& word_ids) {
  const auto mastered = mastered_among(word_ids);
  int new_words = 0;
  for (const auto& word_id : word_ids) {
    if (std::ranges::find(mastered, word_id) != mastered.end()) continue;
    auto progress = progress_from_row(stored_row(word_id));
    const bool is_new = !progress.first_studied;
    if (!scheduler_.complete_initial_learning(progress)) continue;
    store(word_id, progress, this_book());
    new_words += is_new;
  }
  if (new_words > 0) add_to_day(random_uuid(), Json::object(), new_words);
}

void StudentRecords::set_mastered(const std::string& word_id, bool mastered) {
  const auto mark = call_.db.row("SELECT * FROM user_word_marks WHERE user_id = ?1 AND word_id = ?2",
                                 {student_id_, word_id});
  // Marking twice would keep the marked progress as the one to restore.
  if (mastered == (member(mark, "is_mastered_override") == true)) return;

  const auto row = stored_row(word_id);
  const auto before = progress_from_row(row);
  auto progress = mastered ? before : progress_from_record(mark["previous_progress"]);
  if (mastered) Scheduler::master(progress);
  store(word_id, progress, row.is_null() ? this_book() : Json::object());
  write_mark(word_id, mastered, mastered && !row.is_null() ? to_record(before) : Json());

  const auto entry = book_entry(word_id);
  call_.db.execute(R"(
    INSERT INTO study_events (client_event_id, user_id, word_id, word_key, book_code, from_status, to_status,
                              event_type, occurred_at, metadata)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'status_change', ?8, ?9))",
                   {random_uuid(), student_id_, word_id, entry["word_key"], entry["wordbook_code"],
                    to_row(before)["status"], to_row(progress)["status"], call_.now_iso(),
                    Json({{"source", "manual_master"}, {"active", mastered}})});
}

Json StudentRecords::book_entry(const std::string& word_id) const {
  return call_.db.row("SELECT * FROM wordbook_learning_items WHERE word_id = ?2 AND +wordbook_id = ?1",
                      {book_id_, word_id});
}

Json StudentRecords::stored_row(const std::string& word_id) const {
  return read_progress(call_, student_id_, ContentType::word, word_id);
}

bool StudentRecords::was_reviewed_today(const std::string& word_id) const {
  return call_.db.exists(R"(
    SELECT 1 FROM learning_events
    WHERE user_id = ?1 AND word_id = ?2 AND mode IN ('review', 'weak') AND created_at >= ?3)",
                         {student_id_, word_id, to_iso(calendar_.study_day_start(call_.now))});
}

void StudentRecords::store(const std::string& word_id, Progress progress, const Json& source) {
  progress.changed = after(member(stored_row(word_id), "client_state_updated_at"), call_.now);
  auto row = to_row(progress);
  row.update(source);
  row.update({{"word_id", word_id}, {"word_key", book_entry(word_id).at("word_key")}});
  write_progress(call_, student_id_, ContentType::word, std::move(row));
}

/// What was studied from an official book no longer goes when some own word book is deleted.
Json StudentRecords::this_book() const {
  return {{"book_id", book_id_},
          {"source_user_entry_id", nullptr},
          {"source_user_wordbook_id", nullptr},
          {"source_revision_id", nullptr},
          {"source_revision_item_id", nullptr}};
}

void StudentRecords::write_answer_event(const Plan& plan, const Answer& answer, bool correct) {
  const auto& question = answer.question;
  write_event(call_, student_id_, ContentType::word,
              {{"event_id", question["eventId"]},
               {"session_id", answer.session_id},
               {"word_id", question["targetWordId"]},
               {"book_id", book_id_},
               {"mode", plan.mode},
               {"direction", plan.direction()},
               {"pass_number", plan.pass ? Json(plan.pass) : Json()},
               {"correct_option_word_id", question["targetWordId"]},
               {"first_clicked_option_word_id", answer.option_id},
               {"presented_distractor_word_ids", question["distractorWordIds"]},
               {"first_attempt_correct", correct},
               {"question_result", correct ? "correct" : "wrong"},
               {"response_time_ms", std::min(answer.elapsed, kLongestStep).count()}});
}

void StudentRecords::write_mark(const std::string& word_id, bool mastered, const Json& previous_progress) {
  const auto entry = book_entry(word_id);
  const auto marked_at = call_.db.value(
      "SELECT updated_at FROM user_word_marks WHERE user_id = ?1 AND word_id = ?2", {student_id_, word_id});
  call_.db.execute(R"(
    INSERT INTO user_word_marks (user_id, word_id, is_mastered_override, previous_progress, updated_at,
                                 display_text, meaning_zh)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)
    ON CONFLICT DO UPDATE SET is_mastered_override = ?3, previous_progress = ?4, updated_at = ?5)",
                   {student_id_, word_id, mastered, previous_progress, to_iso(after(marked_at, call_.now)),
                    entry["lemma"], entry["raw_meaning"]});
}

void StudentRecords::add_to_day(const std::string& batch_id, const Json& delta, int new_words,
                                int reviewed_words) {
  const auto date = calendar_.study_day_key(call_.now);
  const Json day = read_study_day(call_, student_id_, date)["daily"];
  const Json counts = {{"new_words", day["new_words"].get<std::int64_t>() + new_words},
                       {"reviewed_words", day["reviewed_words"].get<std::int64_t>() + reviewed_words}};
  apply_day_increment(call_, student_id_,
                      {.batch_id = batch_id, .study_date = date, .delta = delta, .snapshot = counts});
}

}  // namespace lumaquill::services::coaching
