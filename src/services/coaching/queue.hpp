#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "services/coaching/scheduler.hpp"

namespace lumaquill::services::coaching {

/// One planned question.
struct QueueItem {
  std::string id;
  std::string word_id;
  Plan plan;
};

/// The questions of a session. Those before the cursor are done, and after it each word has at most one.
struct Queue {
  std::vector<QueueItem> items;
  std::size_t cursor = 0;
  /// True between an answer and the move to the next question.
  bool answered = false;
  /// The words that the session is about, and those of them that are finished.
  std::vector<std::string> task;
  std::vector<std::string> completed;

  /// Null at the end.
  [[nodiscard]] const QueueItem* current() const;

  /// Puts a question after `gap` other words, or at the end when there are fewer.
  void insert_later(QueueItem item, int gap);
  void complete(const std::string& word_id);
  void advance();
};

[[nodiscard]] QueueItem queue_item(const std::string& word_id, const Plan& plan);

/// Both in the form of the page's study session.
void to_json(Json& json, const Queue& queue);
void from_json(const Json& json, Queue& queue);

}  // namespace lumaquill::services::coaching
