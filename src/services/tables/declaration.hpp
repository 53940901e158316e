#pragma once

#include <functional>
#include <string>
#include <vector>

#include "services/core/call.hpp"

namespace lumaquill::services {

/// An SQL condition on one row of a table. `:caller` is the caller's id and `:role` the caller's role.
/// The empty rule admits nobody.
using RowRule = std::string;

/// The rules that most tables need. `column` holds a user id.
namespace rule {
[[nodiscard]] RowRule signed_in();
[[nodiscard]] RowRule admin();
[[nodiscard]] RowRule owner(const std::string& column = "user_id");
/// The user, their teacher in the view `active_teaching_links`, and administrators.
[[nodiscard]] RowRule owner_or_supervisor(const std::string& column = "user_id");
[[nodiscard]] RowRule any_of(const std::vector<RowRule>& rules);
}  // namespace rule

/// Whether `rule::owner_or_supervisor` admits the caller to the rows of `user_id`.
[[nodiscard]] bool is_owner_or_supervisor(Call& call, const std::string& user_id);

/// A table whose row `select=` may embed, under that table's own read rule.
struct Embedding {
  std::string table;
  /// The column here that holds the other table's key.
  std::string foreign_key;
};

/// How a table or view may be reached through /rest/v1. What is not declared cannot be reached.
struct TableDeclaration {
  std::string name;
  /// Ends every order, so that paging is stable.
  std::vector<std::string> key;
  /// What can be selected, filtered and ordered by. Types come from the schema: TEXT, INTEGER, REAL,
  /// BOOLEAN, JSON_TEXT, TIME_TEXT or DATE_TEXT.
  std::vector<std::string> columns;
  /// What a write may set, including the key where the caller chooses it.
  std::vector<std::string> writable;
  /// Unique column sets besides the key that `on_conflict` may name.
  std::vector<std::vector<std::string>> unique;
  std::vector<Embedding> embeddings;

  RowRule read;
  RowRule insert;
  /// Must hold for the row both before and after the change.
  RowRule update;
  RowRule remove;

  /// Runs before each row is written; `stored` is null for a new row. It may throw a `Refusal`, change
  /// `values` (to stamp the server's time, say), or return false to keep the stored row.
  std::function<bool(Call&, const Json& stored, Json& values)> before_write;
};

}  // namespace lumaquill::services
