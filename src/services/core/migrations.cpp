/*
 * Brings a database's schema up to date in a single write transaction. The files are put in order,
 * those already recorded in `schema_migrations` are dropped, and each of the rest is run and then
 * recorded. An exception on the way skips the commit that they share.
 */
#include "services/core/migrations.hpp"

#include <map>

#include "support/text.hpp"

namespace lumaquill {
std::span<const EmbeddedFile> embedded_migrations();
}

namespace lumaquill::services {
namespace {

/// By number and area.
using Migrations = std::map<std::pair<int, std::string>, EmbeddedFile>;

Migrations in_order(std::span<const EmbeddedFile> files) {
  Migrations migrations;
  for (const auto& file : files) {
    const auto segments = split(file.path, '/');
    // The number is what `stoi` reads at the start of the file name, the area the first segment:
    // `area/003_x.sql` gives (3, "area"). Two areas may share a number; they then run in the order
    // of their names.
    if (!migrations.emplace(std::pair(std::stoi(segments.back()), segments.front()), file).second) {
      throw std::logic_error(fmt::format("{} repeats a number of its area", file.path));
    }
  }
  return migrations;
}

void drop_applied(Database& db, Migrations& migrations) {
  db.run_script(R"(
    CREATE TABLE IF NOT EXISTS schema_migrations (
      area TEXT NOT NULL, number INTEGER NOT NULL, PRIMARY KEY (area, number)))");
  for (const auto& row : db.rows("SELECT area, number FROM schema_migrations")) {
    // Nothing to erase means that the database records a migration that these files lack.
    if (migrations.erase({row["number"].get<int>(), row["area"].get<std::string>()}) == 0) {
      throw std::runtime_error("the database was written by a newer version");
    }
  }
}

void run_each(Database& db, const Migrations& migrations) {
  for (const auto& [id, file] : migrations) {
    try {
      db.run_script(std::string(file.text));
    } catch (const SqlError& error) {
      throw std::runtime_error(fmt::format("{}: {}", file.path, error.what()));
    }
    db.execute("INSERT INTO schema_migrations (number, area) VALUES (?1, ?2)", {id.first, id.second});
  }
  // Enforcement is off during the scripts, so broken references show up only here, while the
  // commit can still be withheld.
  if (!migrations.empty() && db.exists("PRAGMA main.foreign_key_check")) {
    throw std::runtime_error("the migrations would leave rows without their parents");
  }
}

}  // namespace

void migrate(Database& db, std::span<const EmbeddedFile> files) {
  auto migrations = in_order(files);
  // With foreign keys on, rebuilding a table would delete every row that refers to it.
  db.run_script("PRAGMA foreign_keys = OFF");
  Transaction transaction(db, Transaction::Kind::write);
  drop_applied(db, migrations);
  run_each(db, migrations);
  transaction.commit();
  db.run_script("PRAGMA foreign_keys = ON");
}

std::span<const EmbeddedFile> all_migrations() {
  return embedded_migrations();
}

}  // namespace lumaquill::services
