/*
 * Pins down how values pass between Json and SQLite, how a failed transaction ends and how
 * each_row hands over stored rows. Every test gets its own in-memory database with an empty things
 * table, so none can see another's rows. The declared column types matter, because they decide
 * what a value is turned back into when it is read.
 */
#include "support/database.hpp"

#include <gtest/gtest.h>

namespace lumaquill {
namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  DatabaseTest() {
    db.run_script("CREATE TABLE things (id INTEGER PRIMARY KEY, done BOOLEAN, tags JSON_TEXT, data BLOB)");
  }

  Database db{":memory:", Database::Mode::read_write};
};

TEST_F(DatabaseTest, ValuesComeBackAsTheyWentIn) {
  // The id needs more than 32 bits. The blob is given with its length because it starts with a
  // zero byte, and its second byte is not valid UTF-8, so it cannot pass through as ordinary text.
  const Json thing = {{"id", 1LL << 60}, {"done", true}, {"tags", {"a", "b"}}, {"data", blob({"\0\xff", 2})}};
  db.execute("INSERT INTO things VALUES (?1, ?2, ?3, ?4)",
             {thing["id"], thing["done"], thing["tags"], thing["data"]});

  EXPECT_EQ(db.row("SELECT * FROM things"), thing);
  // A computed column has no declared type, so a suffix on its alias names the conversion instead.
  // The suffix is dropped from the key: "yes:bool" comes back as "yes".
  EXPECT_EQ(db.row(R"(SELECT 1 AS "yes:bool", json_array(1) AS "list:json")"),
            R"({"yes": true, "list": [1]})"_json);
  EXPECT_EQ(db.value("SELECT count(*) FROM json_each(?1)", {thing["tags"]}), 2);
}

TEST_F(DatabaseTest, AFailedTransactionLeavesNothingAndTheStatementStaysUsable) {
  const auto insert = [&](int id) { db.execute("INSERT INTO things (id) VALUES (?1)", {id}); };
  // The second insert breaks the primary key and throws before commit is reached, so leaving the
  // scope must undo the first insert too.
  const auto insert_twice = [&] {
    Transaction transaction(db, Transaction::Kind::write);
    insert(1);
    insert(1);
    transaction.commit();
  };

  EXPECT_THROW(insert_twice(), SqlError);
  insert(2);

  EXPECT_EQ(db.rows("SELECT id FROM things"), R"([{"id": 2}])"_json);
}

TEST_F(DatabaseTest, StoredRowsGiveAValueOnlyInItsOwnStorageClass) {
  using Seen = std::pair<std::optional<std::int64_t>, std::optional<std::string>>;
  std::vector<Seen> seen;
  // Columns of a VALUES list have no affinity, so SQLite keeps each value in the class it was
  // written in. Neither 7.0 nor the blob x'37', whose byte is the character 7, may pass for an
  // integer or a text.
  db.each_row("SELECT column1 FROM (VALUES (7), ('7'), (''), (7.0), (NULL), (x'37'))", {},
              [&](const StoredRow& row) {
                seen.emplace_back(row.integer(0), row.text(0));
                return true;
              });

  // Each pair holds the integer reading and the text reading, and {} means that both are absent.
  // An empty text is still a text, so it gives "" and not nullopt.
  const std::vector<Seen> expected = {
      {7, std::nullopt}, {std::nullopt, "7"}, {std::nullopt, ""}, {}, {}, {},
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(DatabaseTest, StoredRowsStopWhenAskedAndTheStatementRunsAgainFromTheStart) {
  const auto count_until = [&](std::int64_t last) {
    std::int64_t rows = 0;
    db.each_row("SELECT column1 FROM (VALUES (1), (2), (3), (4), (5))", {}, [&](const StoredRow& row) {
      ++rows;
      return row.integer(0) != last;
    });
    return rows;
  };
  // The first run stops at the row with 2. The second never meets 0 and must count all five rows;
  // had the statement resumed where it stopped, it would count three.
  EXPECT_EQ(count_until(2), 2);
  EXPECT_EQ(count_until(0), 5);
}

}  // namespace
}  // namespace lumaquill
