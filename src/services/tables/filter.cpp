/*
 * Turns the text of one filter, such as `not.in.(1,2)`, into a `Filter` bound to a column.
 * `parse_filter` strips the negation and splits off the operator, `positive_filter` picks the SQL
 * comparison, and `list_items` takes apart the list of an `in`. Operands are converted by the
 * column, which may refuse them itself.
 */
#include <map>

#include "services/tables/query.hpp"

namespace lumaquill::services {
namespace {

constexpr std::string_view kNegation = "not.";

/// Reads `(a,b,"c,d")`. Inside quotes a backslash protects the next character.
std::optional<std::vector<std::string>> list_items(std::string_view text) {
  if (!text.starts_with('(') || !text.ends_with(')')) return std::nullopt;
  text = text.substr(1, text.size() - 2);
  // `()` gives an empty list, while `(a,)` gives "a" and an empty item.
  std::vector<std::string> items(text.empty() ? 0 : 1);
  bool in_quotes = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A quote opens only at the start of an item, so in `(a"b)` it is an ordinary character.
    if (text[at] == '"' && (in_quotes || items.back().empty())) {
      in_quotes = !in_quotes;
    } else if (text[at] == ',' && !in_quotes) {
      items.emplace_back();
    } else {
      if (in_quotes && text[at] == '\\' && at + 1 < text.size()) ++at;
      items.back() += text[at];
    }
  }
  if (in_quotes) return std::nullopt;
  return items;
}

std::optional<Filter> positive_filter(const Column& column, std::string_view name,
                                      const std::string& operand) {
  static const std::map<std::string_view, std::string_view> comparisons = {
      {"eq", "="}, {"neq", "<>"}, {"gt", ">"}, {"gte", ">="}, {"lt", "<"}, {"lte", "<="}};
  if (const auto found = comparisons.find(name); found != comparisons.end()) {
    // The comparison views a string literal, so it outlives the request.
    return Filter{&column, found->second, column.parse_operand(operand)};
  }
  // `eq.null` on a text column compares with the word "null"; `is` is what tests for a missing
  // value.
  if (name == "is" && operand == "null") return Filter{&column, "IS", nullptr};
  if (name == "is" && (operand == "true" || operand == "false"))
    return Filter{&column, "IS", operand == "true"};

  const auto items = name == "in" ? list_items(operand) : std::nullopt;
  if (!items) return std::nullopt;
  auto list = Json::array();
  for (const auto& item : *items) list.push_back(column.parse_operand(item));
  return Filter{&column, "IN", std::move(list)};
}

}  // namespace

Filter parse_filter(const Column& column, std::string_view text) {
  const bool negated = text.starts_with(kNegation);
  if (negated) text.remove_prefix(kNegation.size());
  // Splits at the first dot, so `eq.1.5` has the operand `1.5`.
  const auto dot = text.find('.');
  auto filter = dot == text.npos
                    ? std::nullopt
                    : positive_filter(column, text.substr(0, dot), std::string(text.substr(dot + 1)));
  if (!filter) throw unreadable_query("the filter on " + column.name);
  filter->negated = negated;
  return std::move(*filter);
}

}  // namespace lumaquill::services
