#pragma once

#include <string>
#include <string_view>

#include "support/json.hpp"

namespace lumaquill::services {

/// `computed` is an expression in a view, for which the schema names no type.
enum class ColumnType { text, integer, real, boolean, json, time, date, computed };

[[nodiscard]] ColumnType column_type(std::string_view declared);

struct Column {
  std::string name;
  ColumnType type;
  bool nullable;
  /// Its name in SQL. A view's expression may say there how it is read, as in "completed:bool".
  std::string schema_name;

  /// A caller's value as this column's type has it, or a 400.
  [[nodiscard]] Json checked(const Json& value) const;

  /// What to bind for a checked value.
  [[nodiscard]] Json to_stored(const Json& value) const;

  /// What to bind for the operand of a filter, or a 400.
  [[nodiscard]] Json parse_operand(const std::string& text) const;
};

}  // namespace lumaquill::services
