/*
 * Checks the database schema and the code that migrates it, on a fresh in-memory database per
 * test. The `Schema` tests apply all real migrations and then query SQLite's own catalogue for
 * columns that break a rule, so a new table is covered without a change here. The `Migrations`
 * tests run chosen files in steps to check order, single execution, table rebuilds, kept data and
 * rollback.
 */
#include "services/core/migrations.hpp"
#include "services/support/fixture.hpp"

namespace lumaquill::services {
namespace {

using ::testing::IsEmpty;

constexpr auto kSchemaViews = R"(
  CREATE TEMP VIEW all_columns AS
    SELECT tables.name AS "table", columns.name AS "column", columns.type, columns."notnull", columns.pk
    FROM sqlite_schema AS tables, pragma_table_xinfo(tables.name) AS columns
    WHERE tables.type = 'table' AND tables.name NOT LIKE 'sqlite%';
  CREATE TEMP VIEW all_keys AS
    SELECT tables.name AS "table", keys."from" AS "column", keys."table" AS parent, keys.on_delete
    FROM sqlite_schema AS tables, pragma_foreign_key_list(tables.name) AS keys WHERE tables.type = 'table';)";

class Migrations : public ::testing::Test {
 protected:
  void apply(const std::vector<EmbeddedFile>& files) { migrate(db, files); }

  Database db{":memory:", Database::Mode::read_write};
};

/// Rules for the tables of every area. Each query lists what breaks its rule.
class Schema : public Migrations {
 protected:
  Schema() {
    migrate(db, all_migrations());
    db.run_script(kSchemaViews);
  }

  // `from` is all that follows FROM, conditions included. The answer has the form
  // `["table.column"]` and is an empty array when no row matches, so a failing test names the
  // culprits.
  std::vector<std::string> offenders(const std::string& from) {
    return db.value(R"(SELECT json_group_array("table" || '.' || "column") AS "names:json" FROM )" + from);
  }
};

TEST_F(Schema, EveryColumnThatNamesAPersonIsAForeignKey) {
  // Compares pairs of table and column, since a `user_id` that is a key in one table says nothing
  // about another table.
  EXPECT_THAT(offenders(R"(all_columns
    WHERE "column" IN ('user_id', 'owner_id', 'student_id', 'teacher_id')
      AND ("table", "column") NOT IN (SELECT "table", "column" FROM all_keys))"),
              IsEmpty());
}

TEST_F(Schema, NothingHoldsUpTheDeletionOfAnAccount) {
  // AND binds more tightly than OR: CASCADE is always accepted, SET NULL only for a nullable
  // column. In a NOT NULL column, setting null would make the deletion fail.
  EXPECT_THAT(offenders(R"(all_keys JOIN all_columns USING ("table", "column")
    WHERE parent IN ('accounts', 'profiles')
      AND NOT (on_delete = 'CASCADE' OR on_delete = 'SET NULL' AND NOT "notnull"))"),
              IsEmpty());
  // Preparing the statement resolves every foreign key and trigger that a deletion would reach.
  EXPECT_NO_THROW(db.execute("DELETE FROM accounts"));
}

TEST_F(Schema, ColumnsHaveTypesThatTheServicesKnow) {
  EXPECT_THAT(offenders(R"(all_columns
    WHERE type NOT IN ('TEXT', 'INTEGER', 'REAL', 'BLOB', 'BOOLEAN', 'JSON_TEXT', 'TIME_TEXT', 'DATE_TEXT'))"),
              IsEmpty());
}

TEST_F(Migrations, AnOpenInvitationIsKeptForTheAddressOfItsStudent) {
  const std::string by_address = "accounts/schema/002_invitations_by_address.sql";
  std::vector<EmbeddedFile> before;
  // Applies everything but the migration under test, which gives a database from just before it,
  // ready for old data.
  for (const auto& file : all_migrations())
    if (file.path != by_address) before.push_back(file);
  apply(before);
  db.run_script(R"(
    INSERT INTO accounts VALUES ('t', 't@example.com', '-', '', ''), ('s', 's@example.com', '-', '', '');
    INSERT INTO profiles (id, email, display_name, role, created_at, updated_at)
      VALUES ('t', 't@example.com', '', 'teacher', '', ''), ('s', 's@example.com', '', 'student', '', '');
    INSERT INTO teacher_invitations VALUES ('i', 't', 's', '2026-01-01T00:00:00.000Z'))");

  migrate(db, all_migrations());
  EXPECT_EQ(db.rows("SELECT id, teacher_id, email FROM teacher_invitations"),
            Json::parse(R"([{"id": "i", "teacher_id": "t", "email": "s@example.com"}])"));
}

constexpr EmbeddedFile kParents = {
    "zoo/schema/001_parents.sql",
    "CREATE TABLE parents (id TEXT PRIMARY KEY); INSERT INTO parents VALUES ('p')"};
// The number in the file name has to decide the order: by full path `art/` would come before
// `zoo/`, yet this script needs the `parents` table and its row from 001.
constexpr EmbeddedFile kChildren = {"art/schema/002_children.sql", R"(
  CREATE TABLE children (parent TEXT REFERENCES parents ON DELETE CASCADE);
  INSERT INTO children SELECT id FROM parents)"};

TEST_F(Migrations, RunOnceEachAndMayRebuildATable) {
  apply({kChildren, kParents});
  // The two files applied before are listed again and must be skipped, as a second CREATE TABLE
  // would throw. With foreign keys enforced, dropping `parents` would delete its rows first and
  // cascade to `children`, so the count of 1 below shows that a rebuild keeps the child row.
  apply({kChildren, kParents, {"zoo/schema/002_rebuild.sql", R"(
    CREATE TABLE rebuilt (id TEXT PRIMARY KEY, name TEXT);
    INSERT INTO rebuilt (id) SELECT id FROM parents;
    DROP TABLE parents;
    ALTER TABLE rebuilt RENAME TO parents)"}});
  EXPECT_EQ(db.value("SELECT count(*) FROM children"), 1);
}

TEST_F(Migrations, LeaveTheDatabaseAloneWhenTheyCannotFinish) {
  apply({kParents});
  // `kChildren` is still pending and comes before the failing file. The last check finds no
  // `children` table, so a failure undoes the whole run and not just the file that failed.
  EXPECT_THROW(apply({kParents, kChildren, {"zoo/schema/003_bad.sql", "SELECT nonsense"}}),
               std::runtime_error);
  // Here the SQL itself is valid, but it would leave the child row pointing at a parent that is
  // gone.
  EXPECT_THROW(apply({kParents, kChildren, {"zoo/schema/003_orphans.sql", "DELETE FROM parents"}}),
               std::runtime_error);
  // The database has already run `kParents`, which an empty list does not know, so it counts as
  // coming from a newer version.
  EXPECT_THAT([&] { apply({}); },
              ::testing::ThrowsMessage<std::runtime_error>(::testing::HasSubstr("newer version")));
  EXPECT_FALSE(db.exists("SELECT 1 FROM sqlite_schema WHERE name = 'children'"));
}

}  // namespace
}  // namespace lumaquill::services
