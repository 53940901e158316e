/*
 * Builds the SQL conditions that declarations use as row rules, composing larger ones from smaller
 * ones. `is_owner_or_supervisor` evaluates such a rule for a user id alone, without a table row.
 */
#include "services/tables/declaration.hpp"

#include "services/tables/statement.hpp"

namespace lumaquill::services {
namespace rule {

RowRule signed_in() {
  return ":caller <> ''";
}

RowRule admin() {
  return ":role = 'admin'";
}

RowRule owner(const std::string& column) {
  return column + " = :caller";
}

RowRule owner_or_supervisor(const std::string& column) {
  return any_of({owner(column), admin(),
                 column + " IN (SELECT student_id FROM active_teaching_links WHERE teacher_id = :caller)"});
}

RowRule any_of(const std::vector<RowRule>& rules) {
  RowRule joined;
  for (const auto& each : rules) {
    // Rules a, empty and b give `((a) OR (b))`. If all are empty the result stays empty and admits
    // nobody.
    if (!each.empty()) joined += (joined.empty() ? "(" : " OR (") + each + ")";
  }
  return joined.empty() ? joined : "(" + joined + ")";
}

}  // namespace rule

bool is_owner_or_supervisor(Call& call, const std::string& user_id) {
  Bindings bindings(call.caller);
  // The placeholder of the bound id takes the place of the column name.
  const auto sql = "SELECT 1 WHERE " + bindings.rule(rule::owner_or_supervisor(bindings.add(user_id)));
  return call.db.exists(sql, bindings.values());
}

}  // namespace lumaquill::services
