#pragma once

#include <string>
#include <vector>

#include "services/tables/declaration.hpp"

namespace lumaquill::services {

/// The values of a statement that is being composed.
class Bindings {
 public:
  explicit Bindings(const Caller& caller) : caller_(caller) {}

  /// Returns the placeholder that stands for the value.
  [[nodiscard]] std::string add(Json value);

  /// Returns the rule as a condition, with the caller filled in.
  [[nodiscard]] std::string rule(const RowRule& rule);

  [[nodiscard]] const SqlValues& values() const { return values_; }

 private:
  const Caller& caller_;
  SqlValues values_;
};

[[nodiscard]] std::string sql_name(const std::string& name);
[[nodiscard]] std::string join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace lumaquill::services
