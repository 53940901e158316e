/*
 * Runs a table of requests as every member of the cast and checks each outcome against the row's
 * list of who is allowed. A copy of the database is taken first and put back after each request
 * that changed something, so no request sees the effects of an earlier one.
 */
#include "services/support/access_table.hpp"

#include <sqlite3.h>

namespace lumaquill::services {
namespace {

void copy_database(Database& from, Database& to) {
  auto* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
  ASSERT_NE(backup, nullptr);
  // A step of -1 copies all pages at once, replacing what the target held.
  EXPECT_EQ(sqlite3_backup_step(backup, -1), SQLITE_DONE);
  sqlite3_backup_finish(backup);
}

/// Returns whether the request changed the database.
bool expect_outcome(ServicesTest& test, const AccessRow& row, Who who) {
  // SQLite changes this number when another connection commits, not for commits of the connection
  // that asks. It therefore detects writes by the server as long as `test.db()` is a separate
  // connection.
  const auto version = test.db().value("PRAGMA data_version");
  const auto reply = test.send(who, row.method, row.target, row.body, row.headers);
  const bool changed = test.db().value("PRAGMA data_version") != version;
  SCOPED_TRACE(fmt::format("{} {} {} as {}: {} {}", row.method, row.target, to_json_text(row.body),
                           name_of(who), reply.status, reply.body));

  const bool allowed = row.allowed.contains(who);
  // A refused request may still answer 200, for example with an empty list, so for it only server
  // errors fail here. The checks below decide whether it got through.
  EXPECT_LT(reply.status, allowed ? 300 : 500);
  if (row.reveals.empty()) {
    EXPECT_EQ(changed, allowed);
  } else {
    EXPECT_EQ(reply.body.find(test.with_ids(row.reveals)) != std::string::npos, allowed);
  }
  return changed;
}

}  // namespace

void expect_access(ServicesTest& test, const std::vector<AccessRow>& rows) {
  Database original(":memory:", Database::Mode::read_write);
  copy_database(test.db(), original);
  for (const auto& row : rows) {
    for (const auto who : kEveryone) {
      if (expect_outcome(test, row, who)) copy_database(original, test.db());
    }
  }
}

}  // namespace lumaquill::services
