/*
 * Turns a `Selection` into SQL, runs it and shapes the rows into the JSON that the caller asked
 * for. `visible_condition` adds the table's read rule to the filters at each level, so an embedded
 * row is held to its own table's rule. Inner embeddings are tested within the parent's statement,
 * while the embedded rows themselves are fetched afterwards, one query per child and row. `shape`
 * and `read_embedded` call each other down the tree.
 */
#include "services/tables/reader.hpp"

#include <algorithm>
#include <set>

namespace lumaquill::services {
namespace {

// In SQLite a negative LIMIT means no limit. The clause cannot simply be dropped, because OFFSET
// needs it.
constexpr int kNoLimit = -1;

std::string filter_condition(const Filter& filter, Bindings& bindings) {
  auto operand = bindings.add(filter.operand);
  // A list is bound as one value and unpacked by SQLite, so the statement has one placeholder for
  // it whatever its length. An empty list matches nothing.
  if (filter.operand.is_array()) operand = "(SELECT value FROM json_each(" + operand + "))";
  // The parentheses make NOT cover the whole comparison. By SQL's rules a null column fails
  // `not.eq.5` just as it fails `eq.5`.
  return fmt::format("{}({} {} {})", filter.negated ? "NOT " : "", sql_name(filter.column->schema_name),
                     filter.comparison, operand);
}

std::string inner_condition(const Table& parent, const Selection& child, Bindings& bindings) {
  // The child's condition includes its own filters and nested inner embeddings, so a parent is
  // kept only if the child row would be shown.
  return fmt::format("EXISTS (SELECT 1 FROM {} WHERE {} = {}.{} AND {})", sql_name(child.table->name),
                     sql_name(child.table->key.front()), sql_name(parent.name), sql_name(child.foreign_key),
                     visible_condition(child, bindings));
}

std::string column_list(const Selection& selection) {
  // The set keeps a column selected under two aliases from being listed twice. Foreign keys are
  // added even if not selected, since `shape` needs them to find the embedded rows.
  std::set<std::string> names;
  for (const auto& field : selection.fields) names.insert(sql_name(field.column->schema_name));
  for (const auto& child : selection.embedded) names.insert(sql_name(child.foreign_key));
  return join({names.begin(), names.end()}, ", ");
}

std::string order_clause(const Table& table, const std::vector<OrderTerm>& order) {
  std::vector<std::string> terms;
  for (const auto& term : order) {
    const auto& column = table.column(term.column);
    auto sql = sql_name(column.schema_name) + (term.descending ? " DESC" : "");
    if (column.nullable) sql += term.nulls_first ? " NULLS FIRST" : " NULLS LAST";
    terms.push_back(std::move(sql));
  }
  // Key columns that the caller did not name break ties: ordering by `a.desc` with the key `id`
  // sorts by `a` descending, then by `id`.
  for (const auto& name : table.key) {
    if (std::ranges::find(order, name, &OrderTerm::column) == order.end()) terms.push_back(sql_name(name));
  }
  return join(terms, ", ");
}

Json shape(Call& call, const Selection& selection, const Json& row);

Json read_embedded(Call& call, const Selection& child, const Json& key) {
  Bindings bindings(call.caller);
  const auto sql =
      fmt::format("SELECT {} FROM {} WHERE {} = {} AND {}", column_list(child), sql_name(child.table->name),
                  sql_name(child.table->key.front()), bindings.add(key), visible_condition(child, bindings));
  const auto row = call.db.row(sql, bindings.values());
  // Null if the foreign key is null, if no row matches, or if a filter or the read rule hides the
  // row.
  return row.is_null() ? row : shape(call, child, row);
}

Json shape(Call& call, const Selection& selection, const Json& row) {
  auto shaped = Json::object();
  // Rows are keyed by the plain name, without the suffix that `schema_name` may carry.
  for (const auto& field : selection.fields) shaped[field.alias] = row.at(field.column->name);
  for (const auto& child : selection.embedded) {
    shaped[child.alias] = read_embedded(call, child, row.at(child.foreign_key));
  }
  return shaped;
}

}  // namespace

std::string visible_condition(const Selection& selection, Bindings& bindings) {
  std::vector<std::string> conditions;
  for (const auto& filter : selection.filters) conditions.push_back(filter_condition(filter, bindings));
  conditions.push_back(bindings.rule(selection.table->read));
  for (const auto& child : selection.embedded) {
    // An embedding that is not inner adds no condition. Its filters then decide whether the child
    // appears or is null, and the parent stays.
    if (child.inner) conditions.push_back(inner_condition(*selection.table, child, bindings));
  }
  return join(conditions, " AND ");
}

Json read_rows(Call& call, const Selection& selection, const Paging& paging) {
  Bindings bindings(call.caller);
  const auto sql =
      fmt::format("SELECT {} FROM {} WHERE {} ORDER BY {} LIMIT {} OFFSET {}", column_list(selection),
                  sql_name(selection.table->name), visible_condition(selection, bindings),
                  order_clause(*selection.table, paging.order), bindings.add(paging.limit.value_or(kNoLimit)),
                  bindings.add(paging.offset));
  auto rows = call.db.rows(sql, bindings.values());
  for (auto& row : rows) row = shape(call, selection, row);
  return rows;
}

}  // namespace lumaquill::services
