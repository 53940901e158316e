#include "services/coaching/session.hpp"

#include <algorithm>
#include <map>

#include "services/coaching/questions.hpp"

namespace lumaquill::services::coaching {
namespace {

Json stored_session(Call& call, const std::string& id) {
  auto row =
      call.db.row("SELECT * FROM coaching_sessions WHERE id = ?1 AND teacher_id = ?2", {id, call.caller.id});
  if (row.is_null()) throw not_found("带背记录不存在，请重新开始");
  if (row["status"] == "replaced")
    throw Refusal(409, "SESSION_REPLACED", "本次带背已被新的带背取代，请返回重新进入");
  return row;
}

/// The progress of those words that can be asked: the book has them, and they are not marked as mastered.
std::map<std::string, Progress> askable(const StudentRecords& records, const WordIds& word_ids) {
  std::map<std::string, Progress> words;
  for (const auto& item : records.items(word_ids)) words.emplace(item["wordId"], Progress());
  for (const auto& row : records.progress_rows(word_ids)) {
    if (const auto word = words.find(row["word_id"]); word != words.end())
      word->second = progress_from_row(row);
  }
  for (const auto& word_id : records.mastered_among(word_ids)) words.erase(word_id);
  return words;
}

/// False when the student has got further elsewhere. Asking a pass again would start the reviews afresh.
bool still_fits(const Plan& plan, const Progress& progress) {
  return plan.pass == progress.next_pass() && plan.relearn_step == progress.relearning_step;
}

bool has_open_step(const Progress& progress) {
  return progress.next_pass() || progress.relearning_step;
}

}  // namespace

void Session::create(Call& call, const std::string& id, const StudentRecords& records,
                     const WordIds& word_ids) {
  const auto words = askable(records, word_ids);
  Queue queue;
  for (const auto& word_id : word_ids) {
    if (!words.contains(word_id)) continue;
    queue.items.push_back(queue_item(word_id, records.scheduler().first_question(words.at(word_id))));
    queue.task.push_back(word_id);
  }
  if (queue.items.empty()) throw Refusal(422, "ALL_MASTERED", "所选单词均已掌握，请选择其他单词");

  call.db.execute(R"(
    UPDATE coaching_sessions SET status = 'replaced', state = '{}', updated_at = ?4
    WHERE teacher_id = ?1 AND student_id = ?2 AND book_id = ?3 AND status = 'active')",
                  {call.caller.id, records.student_id(), records.book_id(), call.now_iso()});
  const Json state = {{"session", queue},    {"question", nullptr},   {"phase", "QUESTION"},
                      {"feedback", nullptr}, {"previousId", nullptr}, {"previousQuestionId", nullptr}};
  call.db.execute(
      R"(
    INSERT INTO coaching_sessions (id, teacher_id, student_id, book_id, word_ids, status, state, created_at, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, 'active', ?6, ?7, ?7))",
      {id, call.caller.id, records.student_id(), records.book_id(), word_ids, state, call.now_iso()});
}

Json Session::unfinished(Call& call, const StudentRecords& records) {
  return call.db.row(R"(
    SELECT id, book_id AS bookId, json_array_length(word_ids) AS count FROM coaching_sessions
    WHERE teacher_id = ?1 AND student_id = ?2 AND book_id = ?3 AND status = 'active')",
                     {call.caller.id, records.student_id(), records.book_id()});
}

Session Session::load(Call& call, const std::string& id, Calendar calendar) {
  Session session(call, stored_session(call, id), calendar);
  session.follow_records();
  session.ask_if_needed();
  session.save();
  return session;
}

Session::Session(Call& call, const Json& row, Calendar calendar)
    : call_(call),
      id_(row["id"]),
      records_(call, row["student_id"], row["book_id"], calendar),
      word_ids_(row["word_ids"].get<WordIds>()),
      queue_(row["state"]["session"].get<Queue>()),
      step_(row["state"]) {
  step_.erase("session");
}

/// Since the last step the student may have studied alone, and words may have been marked.
void Session::follow_records() {
  const auto words = askable(records_, word_ids_);
  const auto first_open = queue_.items.begin() + static_cast<std::ptrdiff_t>(queue_.cursor + queue_.answered);
  const std::vector<QueueItem> open(first_open, queue_.items.end());
  queue_.items.erase(first_open, queue_.items.end());

  for (const auto& item : open) {
    const auto word = words.find(item.word_id);
    if (word == words.end()) {
      std::erase(queue_.task, item.word_id);
    } else if (still_fits(item.plan, word->second)) {
      queue_.items.push_back(item);
    } else if (has_open_step(word->second)) {
      queue_.items.push_back(queue_item(item.word_id, records_.scheduler().first_question(word->second)));
    } else {
      queue_.complete(item.word_id);
    }
  }
}

void Session::ask_if_needed() {
  const auto* item = queue_.current();
  if (item && member(step_["question"], "itemId") == item->id) return;
  step_["question"] = item ? make_question(call_.db, records_.book_id(), *item) : Json();
  step_["phase"] = "QUESTION";
  step_["feedback"] = nullptr;
}

void Session::save() {
  auto state = step_;
  state["session"] = queue_;
  call_.db.execute(
      "UPDATE coaching_sessions SET state = ?2, status = ?3, updated_at = ?4 WHERE id = ?1 AND state <> ?2",
      {id_, state, queue_.current() ? "active" : "finished", call_.now_iso()});
}

Json Session::context() const {
  auto context = records_.facts(word_ids_);
  context.update(
      {{"id", id_}, {"studentId", records_.student_id()}, {"bookId", records_.book_id()}, {"state", step_}});
  context["state"]["session"] = queue_;
  context["state"]["session"]["sessionId"] = id_;
  return context;
}

void Session::answer(const std::string& question_id, const std::string& option_id,
                     std::chrono::milliseconds elapsed) {
  require_current(question_id);
  if (queue_.answered) return;
  const auto& question = step_["question"];
  const auto is_chosen = [&](const Json& option) { return option["wordId"] == option_id; };
  if (std::ranges::none_of(question["options"], is_chosen)) throw bad_request("所选答案不是本题的选项");

  const auto item = *queue_.current();
  const auto follow_up = records_.record_answer(item.plan, {id_, question, option_id, elapsed});
  if (follow_up) {
    const auto [min, max] = follow_up->gap;
    queue_.insert_later(queue_item(item.word_id, follow_up->plan), random_between(min, max));
  } else {
    queue_.complete(item.word_id);
  }
  const bool correct = option_id == item.word_id;
  queue_.answered = true;
  step_["phase"] = correct ? "ITEM_STUDY" : "FEEDBACK";
  step_["feedback"] = {{"correct", correct}, {"optionId", option_id}};
  save();
}

void Session::show_detail(const std::string& question_id) {
  require_current(question_id);
  require_answered();
  records_.record_detail_viewed(step_["question"]["eventId"]);
  step_["phase"] = "ITEM_STUDY";
  save();
}

void Session::advance(const std::string& question_id, const std::string& receipt_id,
                      std::chrono::milliseconds elapsed) {
  if (step_["previousQuestionId"] == question_id) return;
  require_current(question_id);
  require_answered();
  records_.record_time(receipt_id, elapsed);
  step_["previousId"] = queue_.current()->word_id;
  step_["previousQuestionId"] = question_id;
  queue_.advance();
  ask_if_needed();
  save();
}

void Session::require_current(const std::string& question_id) const {
  if (member(step_["question"], "id") != question_id)
    refuse("QUESTION_CHANGED", "题目已更新，请按当前题目继续");
}

void Session::require_answered() const {
  if (!queue_.answered) refuse("ANSWER_REQUIRED", "请先作答");
}

void Session::refuse(const std::string& code, const std::string& message) const {
  OutOfStep refusal(409, code, message);
  refusal.fields["context"] = context();
  throw refusal;
}

}  // namespace lumaquill::services::coaching
