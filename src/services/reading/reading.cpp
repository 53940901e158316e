/*
 * Registers the table of finished readings, one row per user and reading key, which owners may
 * read and insert.
 */
#include "services/reading/reading.hpp"

namespace lumaquill::services {

void register_reading(Registry& registry) {
  // The key columns are writable too, since an insert has to supply them.
  const std::vector<std::string> columns = {"user_id", "reading_key", "completed_at"};
  registry.tables.push_back({
      .name = "article_reading_progress",
      .key = {"user_id", "reading_key"},
      .columns = columns,
      .writable = columns,
      .read = rule::owner(),
      .insert = rule::owner(),
  });
}

}  // namespace lumaquill::services
