/*
 * Maps the types named in the schema to `ColumnType` and brings callers' values into the form
 * their column holds. JSON bodies enter through `checked`, and filter operands through
 * `parse_operand`, which works out a JSON type for the text first. Both rely on `convert`, where
 * an empty optional means a mismatch that `checked` turns into a 400.
 */
#include "services/tables/column.hpp"

#include <cmath>
#include <map>

#include "services/core/refusal.hpp"
#include "support/text.hpp"
#include "support/time.hpp"

namespace lumaquill::services {
namespace {

// The largest whole number that the page can read back unchanged.
constexpr double kMaxSafeInteger = 9007199254740991;
constexpr std::size_t kDateLength = std::string_view("YYYY-MM-DD").size();

std::optional<Json> from_number(ColumnType type, const Json& value) {
  const auto number = value.get<double>();
  if (type == ColumnType::real) return value;
  // For an integer column 3.0 becomes 3, while 2.5 is refused; a number for a text, boolean, date
  // or time column is refused too.
  if (type != ColumnType::integer || std::trunc(number) != number || std::abs(number) > kMaxSafeInteger) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(number);
}

std::optional<Json> from_text(ColumnType type, const std::string& text) {
  if (type == ColumnType::text && text.find('\0') == text.npos) return text;
  // The length check keeps a full timestamp out of a date column. A time, by contrast, is
  // rewritten by `to_iso`, so the caller's spelling is not kept.
  if (type == ColumnType::date && text.size() == kDateLength && parse_iso(text)) return text;
  if (type != ColumnType::time) return std::nullopt;
  const auto time = parse_iso(text);
  return time ? std::optional<Json>(to_iso(*time)) : std::nullopt;
}

std::optional<Json> convert(ColumnType type, const Json& value) {
  // Null passes whatever the column's `nullable` says.
  if (value.is_null() || type == ColumnType::json || type == ColumnType::computed) return value;
  if (value.is_boolean() && type == ColumnType::boolean) return value;
  if (value.is_number()) return from_number(type, value);
  if (value.is_string()) return from_text(type, value.get_ref<const std::string&>());
  return std::nullopt;
}

}  // namespace

ColumnType column_type(std::string_view declared) {
  static const std::map<std::string, ColumnType> types = {
      {"text", ColumnType::text},      {"integer", ColumnType::integer}, {"int", ColumnType::integer},
      {"real", ColumnType::real},      {"boolean", ColumnType::boolean}, {"json_text", ColumnType::json},
      {"time_text", ColumnType::time}, {"date_text", ColumnType::date}};
  const auto found = types.find(to_ascii_lower(declared));
  // An unlisted type also becomes `computed`, whose values `convert` lets through unchanged.
  return found == types.end() ? ColumnType::computed : found->second;
}

Json Column::checked(const Json& value) const {
  auto converted = convert(type, value);
  if (!converted) throw Refusal(400, "22P02", fmt::format("invalid input syntax for column \"{}\"", name));
  return std::move(*converted);
}

Json Column::to_stored(const Json& value) const {
  // A JSON null stays null and is not turned into text.
  return type == ColumnType::json && !value.is_null() ? Json(to_json_text(value)) : value;
}

Json Column::parse_operand(const std::string& text) const {
  if (type == ColumnType::text || type == ColumnType::json) return text;
  // The operand `5` is checked as a number and `true` as a boolean. Text that is no JSON, such as
  // a date, is checked as a string.
  const auto literal = parse_json(text).value_or(nullptr);
  return checked(literal.is_number() || literal.is_boolean() ? literal : Json(text));
}

}  // namespace lumaquill::services
