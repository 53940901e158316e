#pragma once

#include <vector>

#include "services/learning/records.hpp"
#include "services/tables/declaration.hpp"

namespace lumaquill::services {

[[nodiscard]] const TableDeclaration& progress_table(ContentType type);
[[nodiscard]] const TableDeclaration& event_table(ContentType type);

/// The progress and event tables of every type, each writable by its owner.
[[nodiscard]] std::vector<TableDeclaration> record_tables();

/// Every learning table as callers may reach it.
[[nodiscard]] std::vector<TableDeclaration> public_learning_tables();

}  // namespace lumaquill::services
