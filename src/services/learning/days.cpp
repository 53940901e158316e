/*
 * Adds batches of study counts to a user's day and to the seconds of each word book, and reads
 * both back. `apply_day_increment` records the batch id first, and only a new id goes on to change
 * the day's row and then the books. The day's update is put together from the column lists below,
 * which decide how each column merges with what is stored.
 */
#include "services/learning/days.hpp"

#include <array>

#include "services/core/fields.hpp"
#include "services/tables/statement.hpp"

namespace lumaquill::services {
namespace {

// These names go into the SQL as text, so they must stay fixed names of columns and never come
// from a request.
constexpr std::array kSummed = {"study_seconds",          "total_actions",        "correct_answers",
                                "wrong_answers",          "phrase_study_seconds", "phrase_total_actions",
                                "phrase_correct_answers", "phrase_wrong_answers"};
// Merged as max(stored, snapshot), so a late or smaller snapshot cannot lower them.
constexpr std::array kRising = {"new_words", "reviewed_words", "new_phrases", "reviewed_phrases"};
// Overwritten by the snapshot, up or down, but only when it has them.
constexpr std::array kReplaced = {"target_new", "mastered_words", "fuzzy_words", "unknown_words"};
constexpr Range kCount = {0, 1'000'000'000};

// A missing object and a missing column both give 0, which changes nothing in a sum or in a
// maximum of counts that are not negative.
std::int64_t count_in(const Json& counts, const char* column) {
  if (counts.is_null()) return 0;
  const Fields fields(counts);
  return fields.has(column) ? fields.integer(column, kCount) : 0;
}

void add_to_day(Call& call, const std::string& user_id, const DayIncrement& increment) {
  // What follows is a plain UPDATE, which needs a row to work on. An existing row is left as it
  // is.
  call.db.execute(
      "INSERT INTO study_daily (user_id, study_date, updated_at) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING",
      {user_id, increment.study_date, call.now_iso()});

  Bindings bindings(call.caller);
  const auto bound = [&](const Json& counts, const char* column) {
    return bindings.add(count_in(counts, column));
  };
  std::vector<std::string> changes = {"updated_at = " + bindings.add(call.now_iso())};
  // The floor lifts a stored count that lags behind before the delta is added. With 50 stored, a
  // floor of 80 and a delta of 10 the result is 90; with 120 stored it is 130.
  for (const auto* column : kSummed) {
    const auto floor = bound(increment.floor, column);
    changes.push_back(
        fmt::format("{0} = max({0}, {1}) + {2}", column, floor, bound(increment.delta, column)));
  }
  for (const auto* column : kRising) {
    changes.push_back(fmt::format("{0} = max({0}, {1})", column, bound(increment.snapshot, column)));
  }
  for (const auto* column : kReplaced) {
    // A missing value must not count as 0 here, since it would wipe out the stored one.
    if (member(increment.snapshot, column).is_null()) continue;
    changes.push_back(fmt::format("{} = {}", column, bound(increment.snapshot, column)));
  }
  const auto user = bindings.add(user_id);
  const auto sql = fmt::format("UPDATE study_daily SET {} WHERE user_id = {} AND study_date = {}",
                               join(changes, ", "), user, bindings.add(increment.study_date));
  call.db.execute(sql, bindings.values());
}

/// The time of a word book that is gone is not kept.
void add_to_books(Call& call, const std::string& user_id, const DayIncrement& increment) {
  // Merged only for the union of the ids, so that a book with just a delta or just a floor is
  // visited too, and one with both only once. The values are looked up again below.
  auto books = increment.book_delta;
  books.update(increment.book_floor);
  for (const auto& book : books.items()) {
    const auto& floor = member(increment.book_floor, book.key());
    const auto& delta = member(increment.book_delta, book.key());
    // The SELECT finds no row for a deleted book, so nothing is inserted. A floor of 30 and a
    // delta of 5 give 35 in a new row, and 45 where 40 was stored.
    call.db.execute(R"(
      INSERT INTO user_wordbook_study_time (user_id, study_date, wordbook_id, study_seconds, phrase_study_seconds)
      SELECT ?1, ?2, id, ?4 + ?5, ?6 + ?7 FROM user_wordbooks WHERE id = ?3
      ON CONFLICT DO UPDATE SET study_seconds = max(study_seconds, ?4) + ?5,
                                phrase_study_seconds = max(phrase_study_seconds, ?6) + ?7)",
                    {user_id, increment.study_date, book.key(), count_in(floor, "study_seconds"),
                     count_in(delta, "study_seconds"), count_in(floor, "phrase_study_seconds"),
                     count_in(delta, "phrase_study_seconds")});
  }
}

// A day made up for reading, not stored. Its null `updated_at` tells it from the rows written
// above, which carry a time. The columns of `kReplaced` are left out.
Json empty_day(const std::string& user_id, const std::string& study_date) {
  Json day = {{"user_id", user_id}, {"study_date", study_date}, {"updated_at", nullptr}};
  for (const auto* column : kSummed) day[column] = 0;
  for (const auto* column : kRising) day[column] = 0;
  return day;
}

}  // namespace

bool apply_day_increment(Call& call, const std::string& user_id, const DayIncrement& increment) {
  // The pair of user and batch id is the guard against counting twice: a repeat inserts no row,
  // and 0 comes back.
  const auto recorded = call.db.execute(
      "INSERT INTO study_daily_batches (user_id, batch_id) VALUES (?1, ?2) ON CONFLICT DO NOTHING",
      {user_id, increment.batch_id});
  if (recorded == 0) return false;
  add_to_day(call, user_id, increment);
  add_to_books(call, user_id, increment);
  return true;
}

Json read_study_day(Call& call, const std::string& user_id, const std::string& study_date) {
  auto day =
      call.db.row("SELECT * FROM study_daily WHERE user_id = ?1 AND study_date = ?2", {user_id, study_date});
  auto book_times = call.db.rows(R"(
    SELECT wordbook_id, study_seconds, phrase_study_seconds FROM user_wordbook_study_time
    WHERE user_id = ?1 AND study_date = ?2)",
                                 {user_id, study_date});
  return {{"daily", day.is_null() ? empty_day(user_id, study_date) : std::move(day)},
          {"book_times", std::move(book_times)}};
}

}  // namespace lumaquill::services
