#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/tables/query.hpp"

namespace lumaquill::services {

/// What to do with a row that is there already.
enum class OnConflict { refuse, merge, ignore };

/// Writes one row as the caller, under the table's rules and its `before_write`. The conflict is looked for
/// in `unique`, by default the key. Returns the row as stored, or null when it was ignored.
Json write_row(Call& call, const Table& table, const Json& row, OnConflict on_conflict,
               const std::vector<std::string>& unique = {});

/// Changes the selected rows and returns them as stored.
Json update_rows(Call& call, const Selection& selection, const Json& changes);

void remove_rows(Call& call, const Selection& selection);

/// The selection, narrowed to the one row.
[[nodiscard]] Selection narrowed_to(Selection selection, const Json& stored);

}  // namespace lumaquill::services
