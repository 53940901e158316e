#pragma once

#include <optional>
#include <string>

#include "services/core/call.hpp"
#include "services/vocabulary/questions.hpp"

namespace lumaquill::services::vocabulary {

using Milliseconds = std::chrono::milliseconds;

/// Refuses a name that is no test's.
[[nodiscard]] const TestType& test_type_named(std::string_view name);

/// The version of the words and meanings that tests are made from now; null without a lexicon.
[[nodiscard]] Json current_dataset(Database& db);

/// One of the caller's tests, at its current question. Every change is written at once.
class Session {
 public:
  /// Replaces the caller's unfinished test of that type.
  [[nodiscard]] static Session start(Call& call, const TestType& type);
  /// Refuses a test that is not the caller's.
  Session(Call& call, const std::string& id);

  [[nodiscard]] const TestType& type() const { return *type_; }
  [[nodiscard]] bool is_completed() const { return session_["status"] == "completed"; }
  /// Unfinished, and begun with other words or another method.
  [[nodiscard]] bool is_outdated() const;
  [[nodiscard]] bool is_at(std::string_view item_id) const { return item_["id"] == item_id; }
  [[nodiscard]] bool has_just_left(std::string_view item_id) const;
  [[nodiscard]] bool is_answered() const { return !item_["response_type"].is_null(); }
  [[nodiscard]] bool is_running() const { return !item_["running_since"].is_null(); }
  [[nodiscard]] const Json& shown() const { return item_["shown"]; }
  [[nodiscard]] const Json& choices() const { return item_["choices"]; }

  /// The time on the current question by the server's clock, and the part of it before the last start.
  [[nodiscard]] Milliseconds measured_time() const;
  [[nodiscard]] Milliseconds banked_time() const {
    return Milliseconds(item_["active_ms"].get<std::int64_t>());
  }

  void set_clock(Milliseconds used, bool running);
  void set_choices(const Json& choices);
  /// Scores the choices. The last question's answer completes the test.
  void answer(std::string_view response_type, Milliseconds used);
  void ask_next();

  /// What the page needs to show the test as it stands.
  [[nodiscard]] Json state() const;
  /// The same once the last feedback has been seen.
  [[nodiscard]] Json completion() const;

 private:
  void read();
  void complete();
  [[nodiscard]] Json feedback() const;

  Call* call_;
  std::string id_;
  const TestType* type_ = nullptr;
  Json session_;
  Json item_;
};

}  // namespace lumaquill::services::vocabulary
