#pragma once

#include <span>

#include "support/database.hpp"
#include "support/embedded_file.hpp"

namespace lumaquill::services {

/// Applies the files named `<area>/schema/NNN_name.sql` that the database has not seen, all or none. They
/// run by number and then by area, so one that needs another area's table takes a higher number than it.
/// Throws when the database has seen a migration that is not among them: a newer version wrote it.
void migrate(Database& db, std::span<const EmbeddedFile> files);

/// The migrations of every area.
[[nodiscard]] std::span<const EmbeddedFile> all_migrations();

}  // namespace lumaquill::services
