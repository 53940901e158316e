/*
 * Connects the learning tables and procedures to the registry. The handlers read and check the
 * arguments, act for the calling user and leave the storing to the day, record and entry
 * functions. A sync batch writes its word progress and events first and then takes the same path
 * as a single day increment, so both answer with the stored day.
 */
#include "services/learning/learning.hpp"

#include "services/learning/days.hpp"
#include "services/learning/distractors.hpp"
#include "services/learning/entry_answers.hpp"
#include "services/learning/records.hpp"
#include "services/learning/tables.hpp"

namespace lumaquill::services {
namespace {

constexpr Range kRowsPerBatch = {0, 100};
constexpr Range kIdLength = {1, 200};

// An absent object becomes an empty one, whose counts all read as 0.
Json object_or_empty(const Fields& arguments, const char* name) {
  return arguments.has(name) ? arguments.object(name).json() : Json::object();
}

/// An increment that was counted on a history which has since been reset may include what was deleted.
bool predates_reset(Call& call, const Fields& arguments) {
  // Without a reset no increment is too old. After one, the client must name a reset at least as
  // late: if the history was reset at 12:00, an increment that names 11:00 or none is skipped, and
  // one that names 12:00 is counted.
  const auto reset_at = learning_history_reset(call, call.caller.id);
  if (reset_at.is_null()) return false;
  return !arguments.has("p_reset_at") || arguments.time("p_reset_at") < reset_at.get<std::string>();
}

Json apply_study_daily_increment(Call& call, const Fields& arguments) {
  const DayIncrement increment = {
      .batch_id = arguments.uuid("p_batch_id"),
      .study_date = arguments.date("p_study_date"),
      .delta = object_or_empty(arguments, "p_delta"),
      .floor = object_or_empty(arguments, "p_floor"),
      .snapshot = object_or_empty(arguments, "p_snapshot"),
      .book_delta = object_or_empty(arguments, "p_book_delta"),
      .book_floor = object_or_empty(arguments, "p_book_floor"),
  };
  // A skipped increment is no error, and its batch id is not recorded. Either way the stored day
  // is returned, so the client sees what really counts.
  if (!predates_reset(call, arguments)) apply_day_increment(call, call.caller.id, increment);
  return read_study_day(call, call.caller.id, increment.study_date);
}

// The user id in a row is only compared. The writes below use the caller's id, so a row that names
// somebody else is refused instead of being stored under the caller.
const Json& own_row(Call& call, const Fields& row) {
  if (row.uuid("user_id") != call.caller.id) throw forbidden("学习记录与当前账号不匹配");
  return row.json();
}

/// A retry keeps the day's batch id but may bring new answers, so rows are applied whatever the id.
Json apply_learning_sync_batch(Call& call, const Fields& arguments) {
  // The progress is taken as it was sent, without the adding up that an answer about a user's own
  // entry goes through.
  for (const auto& row : arguments.objects("p_progress", kRowsPerBatch)) {
    write_progress(call, call.caller.id, ContentType::word, own_row(call, row));
  }
  for (const auto& row : arguments.objects("p_events", kRowsPerBatch)) {
    write_event(call, call.caller.id, ContentType::word, own_row(call, row));
  }
  // `p_daily` has the same fields as the arguments of the separate procedure, so the checks for a
  // reset and for a repeated batch hold here too. They guard the day's counts, not the rows above.
  return apply_study_daily_increment(call, arguments.object("p_daily"));
}

Json submit_user_vocabulary_answer(Call& call, const Fields& arguments) {
  // The ids are checked here, while the fields inside `p_payload` are read only when the answer is
  // recorded. A missing revision is passed on as null.
  const EntryAnswer answer = {
      .event_id = arguments.text("p_event_id", kIdLength),
      .entry_id = arguments.uuid("p_entry_id"),
      .session_id = arguments.text("p_session_id", kIdLength),
      .revision_id = arguments.has("p_revision_id") ? Json(arguments.uuid("p_revision_id")) : Json(),
      .payload = arguments.object("p_payload").json(),
  };
  return record_entry_answer(call, call.caller.id, answer);
}

// Gives the time that `predates_reset` compares with a client's `p_reset_at`.
Json get_learning_history_reset(Call& call, const Fields&) {
  return {{"reset_at", learning_history_reset(call, call.caller.id)}};
}

}  // namespace

// Adds to the registry without touching what is already there. Procedures that store something are
// registered for write access, and the two that only look things up for read access.
void register_learning(Registry& registry) {
  for (auto& table : public_learning_tables()) registry.tables.push_back(std::move(table));
  registry.rpcs.push_back({"apply_study_daily_increment", Access::write, apply_study_daily_increment});
  registry.rpcs.push_back({"apply_learning_sync_batch", Access::write, apply_learning_sync_batch});
  registry.rpcs.push_back({"submit_user_vocabulary_answer", Access::write, submit_user_vocabulary_answer});
  registry.rpcs.push_back({"get_learning_history_reset", Access::read, get_learning_history_reset});
  registry.rpcs.push_back(
      {"get_personalized_distractor_context", Access::read, get_personalized_distractor_context});
}

}  // namespace lumaquill::services
