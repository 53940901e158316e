#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/core/refusal.hpp"
#include "services/tables/catalog.hpp"

/// The query string of a table request, with every name resolved against the catalog.
namespace lumaquill::services {

struct Filter {
  const Column* column;
  /// The SQL operator.
  std::string_view comparison;
  /// A list for IN.
  Json operand;
  bool negated = false;
};

/// What to read of one table: its own, or one that is embedded.
struct Selection {
  struct Field {
    std::string alias;
    const Column* column;
  };

  const Table* table;
  std::vector<Field> fields;
  std::vector<Filter> filters;
  std::vector<Selection> embedded;

  // These three describe how an embedded table hangs on its parent.
  std::string alias;
  std::string foreign_key;
  /// Whether a parent row without this one is left out.
  bool inner = false;
};

struct OrderTerm {
  std::string column;
  bool descending = false;
  bool nulls_first = false;
};

struct Paging {
  std::vector<OrderTerm> order;
  std::optional<std::int64_t> limit;
  std::int64_t offset = 0;
};

[[nodiscard]] Selection parse_selection(const Catalog& catalog, const Table& table, const Request& request);
[[nodiscard]] Paging parse_paging(const Request& request);
[[nodiscard]] bool is_paging_parameter(std::string_view name);

/// Reads `operator.operand`.
[[nodiscard]] Filter parse_filter(const Column& column, std::string_view text);

[[nodiscard]] inline Refusal unreadable_query(std::string_view what) {
  return {400, "PGRST100", fmt::format("failed to parse {}", what)};
}

}  // namespace lumaquill::services
