/*
 * Checks that marks for read articles are visible to their owner alone and, once stored, cannot be
 * replaced or deleted by anyone.
 */
#include "services/support/access_table.hpp"

namespace lumaquill::services {
namespace {

using enum Who;
using ReadingMarks = ServicesTest;

Json mark(const std::string& key, const char* completed_at = "2030-01-02T03:04:05.000Z") {
  return {{"user_id", "{owner}"}, {"reading_key", key}, {"completed_at", completed_at}};
}

TEST_F(ReadingMarks, ArePrivateAndWrittenOnce) {
  const std::string marks = "/rest/v1/article_reading_progress";
  const std::string stored(64, 'a');
  sql("INSERT INTO article_reading_progress VALUES ('{owner}', '" + stored +
      "', '2020-01-01T00:00:00.000Z')");
  // The stored key is put in beforehand so that the upsert meets an existing row. Another
  // 64-character key is accepted from the owner, but one made of the letter T is refused.
  expect_access(*this, {
                           {"GET", marks, {}, {owner}, stored},
                           {"POST", marks, mark(std::string(64, 'b')), {owner}},
                           {"POST", marks, mark(std::string(64, 'T')), {}},
                           {"POST", marks, mark(stored), {}, "", kUpsert},
                           {"DELETE", marks + "?user_id=eq.{owner}", {}, {}},
                       });
}

}  // namespace
}  // namespace lumaquill::services
