/*
 * Joins each declaration to the columns the database reports for its table, then answers lookups
 * of tables and columns by name. The constructor reads the schema, checks the declared names
 * against it and stores the pair. A faulty declaration is thus a `logic_error` at construction,
 * while an unknown name in a request is a `Refusal`.
 */
#include "services/tables/catalog.hpp"

#include <algorithm>

#include "services/core/refusal.hpp"

namespace lumaquill::services {
namespace {

void read_schema(Table& table, Database& db) {
  // A primary key column counts as not nullable even where the schema omits NOT NULL.
  const auto columns =
      db.rows(R"(SELECT name, type, NOT ("notnull" OR pk) AS "nullable:bool" FROM pragma_table_xinfo(?1))",
              {table.name});
  for (const auto& column : columns) {
    const auto schema_name = column["name"].get<std::string>();
    // A view column "completed:bool" is filed under "completed"; the full name is kept for use in
    // SQL.
    const auto name = schema_name.substr(0, schema_name.find(':'));
    table.schema[name] = {name, column_type(column["type"].get<std::string>()),
                          column["nullable"].get<bool>(), schema_name};
  }
}

void check_names(const Table& table) {
  if (table.key.empty()) throw std::logic_error(table.name + " is declared without a key");
  auto lists = table.unique;
  lists.insert(lists.end(), {table.key, table.columns, table.writable});
  for (const auto& embedding : table.embeddings) lists.push_back({embedding.foreign_key});
  for (const auto& names : lists) {
    for (const auto& name : names) {
      if (!table.schema.contains(name)) throw std::logic_error(table.name + " has no column " + name);
    }
  }
}

}  // namespace

const Column& Table::column(const std::string& column_name) const {
  // Searches the declared columns, not the schema, so an undeclared column gets the same answer as
  // one that does not exist. `check_names` has made sure that `at` finds a declared one.
  if (std::ranges::find(columns, column_name) == columns.end()) {
    throw Refusal(400, "42703", fmt::format("column {}.{} does not exist", name, column_name));
  }
  return schema.at(column_name);
}

Catalog::Catalog(std::vector<TableDeclaration> declarations, Database& db) {
  for (auto& declaration : declarations) {
    Table table{std::move(declaration), {}};
    read_schema(table, db);
    // Must come before `check_names`, which would throw for a table without columns.
    if (table.schema.empty()) continue;
    check_names(table);
    const auto name = table.name;
    if (!tables_.emplace(name, std::move(table)).second) throw std::logic_error(name + " is declared twice");
  }
}

const Table& Catalog::table(const std::string& name) const {
  const auto found = tables_.find(name);
  if (found == tables_.end()) {
    throw Refusal(404, "PGRST205",
                  fmt::format("Could not find the table 'public.{}' in the schema cache", name));
  }
  return found->second;
}

}  // namespace lumaquill::services
