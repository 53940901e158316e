#pragma once

#include <filesystem>

#include "search_pack/manifest.hpp"
#include "support/database.hpp"

namespace lumaquill::search_pack {

enum class Verification {
  /// The file's form and size, the identity and the schema.
  cheap,
  /// The digest, SQLite's quick check and the foreign keys as well. Reads the whole file.
  full,
};

/// Read-only, and with no trust in what the file's schema asks to run.
[[nodiscard]] Result<Database> open_pack_database(const std::filesystem::path& path);

[[nodiscard]] Result<void> check_database_identity(Database& database, const SearchPackManifest& manifest);

/// Only plain tables and indexes, the required tables among them.
[[nodiscard]] Result<void> check_database_schema(Database& database);

[[nodiscard]] Result<void> verify_pack_database(const std::filesystem::path& path,
                                                const SearchPackManifest& manifest, Verification depth);

/// Every row of a statement, or SQLite's reason.
[[nodiscard]] Result<Json> select_rows(Database& database, std::string_view sql,
                                       const SqlValues& values = {});

}  // namespace lumaquill::search_pack
