#pragma once

#include <map>
#include <string>
#include <vector>

#include "services/tables/column.hpp"
#include "services/tables/declaration.hpp"

namespace lumaquill::services {

/// A declaration together with what the schema says about its columns.
struct Table : TableDeclaration {
  /// Every column of the schema, declared or not.
  std::map<std::string, Column, std::less<>> schema;

  /// A declared column. Any other name is refused.
  [[nodiscard]] const Column& column(const std::string& column_name) const;
};

/// The tables that can be reached.
class Catalog {
 public:
  /// Leaves out a table that the database lacks, as it lacks the lexicon's before the content is built.
  /// Throws when a declaration names a column that its table does not have.
  Catalog(std::vector<TableDeclaration> declarations, Database& db);

  /// Any other name is refused.
  [[nodiscard]] const Table& table(const std::string& name) const;

 private:
  std::map<std::string, Table, std::less<>> tables_;
};

}  // namespace lumaquill::services
