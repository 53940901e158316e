#pragma once

#include <chrono>
#include <string>

#include "services/coaching/queue.hpp"
#include "services/coaching/student_records.hpp"
#include "services/core/refusal.hpp"

namespace lumaquill::services::coaching {

/// A step does not fit where the session is now. Unlike another refusal it rolls nothing back: its `context`
/// may show a question that was made a moment ago, and the page will answer that one next.
class OutOfStep : public Refusal {
 public:
  using Refusal::Refusal;
};

/// One of the caller's coaching sessions. Each step is stored as it is taken, and one that is sent again
/// changes nothing.
class Session {
 public:
  /// Loads it and brings it in line with the student's records.
  [[nodiscard]] static Session load(Call& call, const std::string& id, Calendar calendar);

  /// Stores a new one in place of the caller's unfinished one for this student and book.
  static void create(Call& call, const std::string& id, const StudentRecords& records,
                     const WordIds& word_ids);

  /// `{id, bookId, count}`, or null.
  [[nodiscard]] static Json unfinished(Call& call, const StudentRecords& records);

  /// All that the page needs to show it.
  [[nodiscard]] Json context() const;

  void answer(const std::string& question_id, const std::string& option_id,
              std::chrono::milliseconds elapsed);
  void show_detail(const std::string& question_id);
  void advance(const std::string& question_id, const std::string& receipt_id,
               std::chrono::milliseconds elapsed);

 private:
  Session(Call& call, const Json& row, Calendar calendar);

  void follow_records();
  void ask_if_needed();
  void save();
  void require_current(const std::string& question_id) const;
  void require_answered() const;
  [[noreturn]] void refuse(const std::string& code, const std::string& message) const;

  Call& call_;
  std::string id_;
  StudentRecords records_;
  WordIds word_ids_;
  Queue queue_;
  /// `question`, `phase`, `feedback`, `previousId` and `previousQuestionId`.
  Json step_;
};

}  // namespace lumaquill::services::coaching
