#include "services/tables/statement.hpp"

#include "support/text.hpp"

namespace lumaquill::services {

std::string Bindings::add(Json value) {
  values_.push_back(std::move(value));
  return fmt::format("?{}", values_.size());
}

std::string Bindings::rule(const RowRule& rule) {
  if (rule.empty()) return "0";
  auto condition = "(" + rule + ")";
  const auto fill = [&](std::string_view name, std::string_view value) {
    if (condition.find(name) != condition.npos) condition = replace_all(condition, name, add(value));
  };
  fill(":caller", caller_.id);
  fill(":role", role_name(caller_.role));
  return condition;
}

// Unlike one in double quotes, a bracketed name that matches no column is never taken for a text.
std::string sql_name(const std::string& name) {
  return "[" + name + "]";
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (const auto& part : parts) {
    if (&part != &parts.front()) joined += separator;
    joined += part;
  }
  return joined;
}

}  // namespace lumaquill::services
