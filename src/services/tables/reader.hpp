#pragma once

#include "services/tables/query.hpp"
#include "services/tables/statement.hpp"

namespace lumaquill::services {

/// The selected rows that the caller may read.
[[nodiscard]] Json read_rows(Call& call, const Selection& selection, const Paging& paging = {});

/// The condition that a row passes the selection's filters, its inner embeddings and the read rule.
[[nodiscard]] std::string visible_condition(const Selection& selection, Bindings& bindings);

}  // namespace lumaquill::services
