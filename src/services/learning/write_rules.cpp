/*
 * Decides, before a row is stored, whether a learning write goes ahead and with which values. Two
 * checks are shared: whether the stored row has a later time, and whether the sources that the new
 * row names still exist. A failed check is answered in different ways: progress touches the row or
 * throws, while events and choices return false.
 */
#include "services/learning/write_rules.hpp"

#include <array>

#include "services/core/refusal.hpp"

namespace lumaquill::services {
namespace {

struct Source {
  const char* column;
  const char* table;
};

/// The widest first, so that one repair covers as many rows as it can.
constexpr std::array<Source, 6> kSources = {{
    {"source_user_wordbook_id", "user_wordbooks"},
    {"source_revision_id", "user_wordbook_revisions"},
    {"revision_id", "user_wordbook_revisions"},
    {"source_revision_item_id", "user_wordbook_revision_items"},
    {"source_user_entry_id", "user_vocabulary_entries"},
    {"user_entry_id", "user_vocabulary_entries"},
}};

// Gives the first missing source in the order of `kSources`. A null id names no source and is
// passed over.
const Source* missing_source(Call& call, const Json& values) {
  for (const auto& source : kSources) {
    const auto& id = member(values, source.column);
    if (id.is_null()) continue;
    if (!call.db.exists(fmt::format("SELECT 1 FROM {} WHERE id = ?1", source.table), {id})) return &source;
  }
  return nullptr;
}

// Worded as PostgreSQL words a foreign key violation, whose code is 23503.
Refusal missing_source_refusal(const std::string& table, const Source& source, const Json& values) {
  Refusal refusal(
      409, "23503",
      fmt::format(R"(insert or update on table "{0}" violates foreign key constraint "{0}_{1}_fkey")", table,
                  source.column));
  refusal.fields["details"] = fmt::format(R"(Key ({})=({}) is not present in table "{}".)", source.column,
                                          values[source.column].get<std::string>(), source.table);
  return refusal;
}

/// A write without a time happens now.
bool is_outdated(Call& call, const char* clock, const Json& stored, Json& values) {
  if (values[clock].is_null()) values[clock] = call.now_iso();
  // Equal times are not outdated, so the same write sent again passes. The order is that of the
  // stored values, which for ISO times as text needs one common format.
  return !stored.is_null() && values[clock] < stored[clock];
}

}  // namespace

bool before_progress_write(Call& call, const std::string& table, const Json& stored, Json& values) {
  if (is_outdated(call, "client_state_updated_at", stored, values)) {
    // The row is still touched, so that the device that lost finds the winner in its next download.
    values = Json::object();
  } else if (const auto* source = missing_source(call, values)) {
    throw missing_source_refusal(table, *source, values);
  }
  // Comes after the clearing above, so an outdated write still carries this one value.
  values["updated_at"] = call.now_iso();
  return true;
}

bool before_event_write(Call& call, const Json&, Json& values) {
  if (values["created_at"].is_null()) values["created_at"] = call.now_iso();
  values["updated_at"] = call.now_iso();
  return missing_source(call, values) == nullptr;
}

bool before_choice_write(Call& call, const Json& stored, Json& values) {
  // An outdated choice is dropped before any source is looked up.
  return !is_outdated(call, "updated_at", stored, values) && missing_source(call, values) == nullptr;
}

}  // namespace lumaquill::services
