/*
 * Writes, changes and deletes table rows as the caller, with each table's rules tested inside the
 * database. Incoming JSON is first reduced to checked, writable columns; then the table's
 * `before_write` may alter or stop the write; then the statement runs and the rule is tested on
 * the resulting row. Refusals are thrown, also after a statement has run, so callers depend on the
 * surrounding work being rolled back. Every statement gets its own `Bindings`, whose numbered
 * placeholders must match the values passed with it.
 */
#include "services/tables/writer.hpp"

#include <algorithm>

#include "services/tables/reader.hpp"

namespace lumaquill::services {
namespace {

using Names = std::vector<std::string>;

Refusal denied(const Table& table) {
  return {403, "42501", fmt::format("permission denied for table {}", table.name)};
}

bool lists(const Names& names, const std::string& name) {
  return std::ranges::find(names, name) != names.end();
}

// Sorts each name into one of three cases: writable, known but not writable (403), or unknown
// (400). It runs before `before_write`, so that hook can still set columns the caller may not,
// such as an id.
Json checked_values(const Table& table, const Json& row) {
  if (!row.is_object() || row.empty()) throw bad_request("A row must be a JSON object with columns");
  auto values = Json::object();
  for (const auto& [name, value] : row.items()) {
    if (lists(table.writable, name)) {
      values[name] = table.schema.at(name).checked(value);
    } else if (lists(table.columns, name)) {
      throw Refusal(403, "42501", fmt::format("permission denied for column {} of {}", name, table.name));
    } else {
      throw Refusal(
          400, "PGRST204",
          fmt::format("Could not find the '{}' column of '{}' in the schema cache", name, table.name));
    }
  }
  return values;
}

std::string placeholder(const Table& table, const std::string& name, const Json& row, Bindings& bindings) {
  return bindings.add(table.schema.at(name).to_stored(member(row, name)));
}

// Serves both SET lists and WHERE conditions. For columns a and b with fresh bindings it yields
// "[a] = ?1" and "[b] = ?2".
Names equations(const Table& table, const Names& names, const Json& row, Bindings& bindings) {
  Names all;
  for (const auto& name : names)
    all.push_back(sql_name(name) + " = " + placeholder(table, name, row, bindings));
  return all;
}

std::string same_row(const Table& table, const Names& names, const Json& row, Bindings& bindings) {
  return join(equations(table, names, row, bindings), " AND ");
}

// In SQL nothing equals null, so a null in one of the columns finds no row and the write goes on
// as an insert.
Json find_row(Call& call, const Table& table, const Names& names, const Json& row) {
  Bindings bindings(call.caller);
  const auto sql =
      fmt::format("SELECT * FROM {} WHERE {}", sql_name(table.name), same_row(table, names, row, bindings));
  return call.db.row(sql, bindings.values());
}

// Takes just the key from `stored` and tests the rule on the row as the database holds it now. An
// empty rule becomes the condition 0, which refuses everybody.
void require(Call& call, const Table& table, const RowRule& rule, const Json& stored) {
  Bindings bindings(call.caller);
  const auto sql = fmt::format("SELECT 1 FROM {} WHERE {} AND {}", sql_name(table.name),
                               same_row(table, table.key, stored, bindings), bindings.rule(rule));
  if (!call.db.exists(sql, bindings.values())) throw denied(table);
}

// `stored` is null for an insert. The hook may change `values` in place, and false from it means
// that nothing is written.
bool should_write(Call& call, const Table& table, const Json& stored, Json& values) {
  return !table.before_write || table.before_write(call, stored, values);
}

Json insert_row(Call& call, const Table& table, Json values) {
  if (table.insert.empty()) throw denied(table);
  // The column names are collected after this call, since the hook may add some.
  if (!should_write(call, table, nullptr, values)) return nullptr;
  Bindings bindings(call.caller);
  Names names;
  Names placeholders;
  for (const auto& item : values.items()) {
    names.push_back(sql_name(item.key()));
    placeholders.push_back(placeholder(table, item.key(), values, bindings));
  }
  const auto sql = fmt::format("INSERT INTO {} ({}) VALUES ({}) RETURNING *", sql_name(table.name),
                               join(names, ", "), join(placeholders, ", "));
  auto stored = call.db.row(sql, bindings.values());
  // The rule sees the row with its defaults filled in. A refusal rolls the insert back.
  if (!stored.is_null()) require(call, table, table.insert, stored);
  return stored;
}

Json update_row(Call& call, const Table& table, const Json& stored, Json values) {
  // The rule has to hold both before and after the change. This test keeps the caller off rows
  // that are not theirs; the later one stops them from turning their row into one that the rule
  // would not allow.
  require(call, table, table.update, stored);
  if (!should_write(call, table, stored, values) || values.empty()) return stored;
  Names names;
  for (const auto& item : values.items()) names.push_back(item.key());
  Bindings bindings(call.caller);
  // The order in which these arguments are evaluated does not matter, because each placeholder
  // carries the number of its own value.
  const auto sql = fmt::format("UPDATE {} SET {} WHERE {} RETURNING *", sql_name(table.name),
                               join(equations(table, names, values, bindings), ", "),
                               same_row(table, table.key, stored, bindings));
  auto changed = call.db.row(sql, bindings.values());
  if (changed.is_null()) return stored;
  // `changed` carries the new key, so the row is found even when the update altered a key column.
  require(call, table, table.update, changed);
  return changed;
}

// Column order is ignored: asking for b,a matches a unique set a,b. The result refers into `table`
// and must not outlive it.
const Names& conflict_columns(const Table& table, const Names& asked) {
  const auto is_asked = [&](const Names& names) { return std::ranges::is_permutation(names, asked); };
  if (asked.empty() || is_asked(table.key)) return table.key;
  const auto found = std::ranges::find_if(table.unique, is_asked);
  if (found == table.unique.end()) throw Refusal(400, "42P10", "on_conflict names no unique set of columns");
  return *found;
}

/// Rows that the caller cannot see are not there; one that they can see but not change is refused.
Json selected_rows(Call& call, const Selection& selection, const RowRule& rule) {
  // Just the empty rule is dealt with here. Callers must still test the rule on each row they get
  // back.
  if (rule.empty()) throw denied(*selection.table);
  if (selection.filters.empty()) throw Refusal(400, "21000", "A change of rows needs a filter");
  Bindings bindings(call.caller);
  const auto sql = fmt::format("SELECT * FROM {} WHERE {}", sql_name(selection.table->name),
                               visible_condition(selection, bindings));
  return call.db.rows(sql, bindings.values());
}

}  // namespace

Json write_row(Call& call, const Table& table, const Json& row, OnConflict on_conflict, const Names& unique) {
  if (table.insert.empty() && table.update.empty()) throw denied(table);
  auto values = checked_values(table, row);
  const auto& names = conflict_columns(table, unique);
  // With `refuse` no lookup is made, and a row that exists already meets the INSERT itself.
  const auto stored = on_conflict == OnConflict::refuse ? Json() : find_row(call, table, names, values);
  if (stored.is_null()) return insert_row(call, table, std::move(values));
  if (on_conflict == OnConflict::merge) return update_row(call, table, stored, std::move(values));
  // Somebody else's row is no earlier copy of this one, and must not pass for it.
  require(call, table, table.insert, stored);
  return nullptr;
}

Json update_rows(Call& call, const Selection& selection, const Json& changes) {
  const auto& table = *selection.table;
  auto rows = selected_rows(call, selection, table.update);
  const auto values = checked_values(table, changes);
  // Each call gets its own copy of `values`, so what the hook does for one row does not carry over
  // to the next. Rows that the hook skips are returned as they stood.
  for (auto& row : rows) row = update_row(call, table, row, values);
  return rows;
}

void remove_rows(Call& call, const Selection& selection) {
  const auto& table = *selection.table;
  const auto rows = selected_rows(call, selection, table.remove);
  // All rows are tested before the first is deleted. A rule may query other rows, and in a single
  // loop its answer could depend on what had already gone.
  for (const auto& row : rows) require(call, table, table.remove, row);
  for (const auto& row : rows) {
    Bindings bindings(call.caller);
    const auto sql = fmt::format("DELETE FROM {} WHERE {}", sql_name(table.name),
                                 same_row(table, table.key, row, bindings));
    call.db.execute(sql, bindings.values());
  }
}

// Replaces the filters with one equality for each key column and keeps the rest of the selection.
// The filters point into the table's schema, so the table must outlive the result.
Selection narrowed_to(Selection selection, const Json& stored) {
  selection.filters.clear();
  for (const auto& name : selection.table->key) {
    selection.filters.push_back({&selection.table->schema.at(name), "=", stored.at(name)});
  }
  return selection;
}

}  // namespace lumaquill::services
