/*
 * Reads and writes the study records of a given learner, with the caller's identity replaced by
 * the learner's for each row written. The content type picks a table declaration, which
 * `write_row` is handed together with the row. Resets are kept apart from the records, as a time
 * for each learner that only moves forward.
 */
#include "services/learning/records.hpp"

#include <algorithm>

#include "services/learning/tables.hpp"
#include "services/tables/writer.hpp"

namespace lumaquill::services {
namespace {

/// The schema is the same for every connection, so it is read once.
const Table& catalogued(Call& call, const TableDeclaration& declaration) {
  static const Catalog catalog(record_tables(), call.db);
  return catalog.table(declaration.name);
}

// `call` is a copy, so the learner's identity ends with this write and the handler's own call
// keeps its caller.
Json write_as(Call call, const std::string& user_id, const TableDeclaration& table, Json row,
              OnConflict on_conflict) {
  call.caller = {.id = user_id};
  // Replaces any `user_id` that the row came with.
  row["user_id"] = user_id;
  return write_row(call, catalogued(call, table), row, on_conflict);
}

}  // namespace

Json read_progress(Call& call, const std::string& user_id, ContentType type, const std::string& item_id) {
  const auto& table = progress_table(type);
  // The learner comes first in each progress key, so the last column is the item: `word_id` for a
  // word.
  const auto sql =
      fmt::format("SELECT * FROM {} WHERE user_id = ?1 AND {} = ?2", table.name, table.key.back());
  return call.db.row(sql, {user_id, item_id});
}

Json write_progress(Call& call, const std::string& user_id, ContentType type, Json row) {
  return write_as(call, user_id, progress_table(type), std::move(row), OnConflict::merge);
}

bool write_event(Call& call, const std::string& user_id, ContentType type, Json row) {
  return !write_as(call, user_id, event_table(type), std::move(row), OnConflict::ignore).is_null();
}

void reset_learning_history(Call& call, const std::string& user_id) {
  // Devices notice a reset by its time being later, so it must be, whatever the clock does.
  auto time = call.now;
  if (const auto last = learning_history_reset(call, user_id); !last.is_null()) {
    // With the last reset at 10:00:00.500 and the clock at 10:00:00.200, the new one is
    // 10:00:00.501.
    time = std::max(time, parse_iso(last.get<std::string>()).value() + std::chrono::milliseconds(1));
  }
  call.db.execute(R"(
    INSERT INTO learning_history_resets (user_id, reset_at) VALUES (?1, ?2)
    ON CONFLICT DO UPDATE SET reset_at = excluded.reset_at)",
                  {user_id, to_iso(time)});
}

Json learning_history_reset(Call& call, const std::string& user_id) {
  return call.db.value("SELECT reset_at FROM learning_history_resets WHERE user_id = ?1", {user_id});
}

}  // namespace lumaquill::services
