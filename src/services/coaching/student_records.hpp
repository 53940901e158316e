#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "services/coaching/scheduler.hpp"
#include "services/core/call.hpp"

namespace lumaquill::services::coaching {

using WordIds = std::vector<std::string>;

/// An answer that the teacher gave for the student.
struct Answer {
  std::string session_id;
  Json question;
  std::string option_id;
  std::chrono::milliseconds elapsed;
};

/// One student's records in one official book. Every change is one that the student's devices take over at
/// their next download, as if it had been made on another of them.
class StudentRecords {
 public:
  /// Refuses a caller who may not coach this student, and a book that is not published.
  StudentRecords(Call& call, std::string student_id, std::string book_id, Calendar calendar);

  [[nodiscard]] const std::string& student_id() const { return student_id_; }
  [[nodiscard]] const std::string& book_id() const { return book_id_; }
  [[nodiscard]] const Scheduler& scheduler() const { return scheduler_; }

  [[nodiscard]] WordIds book_words() const;
  /// Refuses words that are not in the book.
  void require_in_book(const WordIds& word_ids) const;

  /// The words that the book still has, as `{wordId, word, meaning}`, in the order given.
  [[nodiscard]] Json items(const WordIds& word_ids) const;
  [[nodiscard]] Json progress_rows(const WordIds& word_ids) const;
  [[nodiscard]] WordIds mastered_among(const WordIds& word_ids) const;
  /// `{items, progress, masteredIds}`.
  [[nodiscard]] Json facts(const WordIds& word_ids) const;

  [[nodiscard]] std::optional<FollowUp> record_answer(const Plan& plan, const Answer& answer);
  void record_detail_viewed(const std::string& event_id);
  /// Counted once for each `receipt_id`.
  void record_time(const std::string& receipt_id, std::chrono::milliseconds elapsed);
  void record_learned_on_paper(const WordIds& word_ids);
  void set_mastered(const std::string& word_id, bool mastered);

 private:
  [[nodiscard]] Json book_entry(const std::string& word_id) const;
  [[nodiscard]] Json stored_row(const std::string& word_id) const;
  [[nodiscard]] bool was_reviewed_today(const std::string& word_id) const;
  /// `source` says which book the word was studied from.
  void store(const std::string& word_id, Progress progress, const Json& source);
  [[nodiscard]] Json this_book() const;
  void write_answer_event(const Plan& plan, const Answer& answer, bool correct);
  void write_mark(const std::string& word_id, bool mastered, const Json& previous_progress);
  void add_to_day(const std::string& batch_id, const Json& delta, int new_words = 0, int reviewed_words = 0);

  Call& call_;
  std::string student_id_;
  std::string book_id_;
  Calendar calendar_;
  Scheduler scheduler_;
};

/// Those whom the caller may coach, as `{id, name}`: the linked ones, and for an administrator all.
[[nodiscard]] Json coachable_students(Call& call);

}  // namespace lumaquill::services::coaching
