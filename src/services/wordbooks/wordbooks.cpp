#include "services/wordbooks/wordbooks.hpp"

namespace lumaquill::services {

void register_wordbooks(Registry& registry) {
  registry.tables.push_back({
      .name = "user_wordbooks",
      .key = {"id"},
      .columns = {"id", "owner_id", "title", "description", "audience", "source_type", "current_revision_id",
                  "archived_at", "created_at", "updated_at"},
      .read = rule::owner("owner_id"),
  });
  registry.tables.push_back({
      .name = "user_wordbook_revisions",
      .key = {"id"},
      .columns = {"id", "wordbook_id", "version_no", "created_at"},
      .read = "wordbook_id IN (SELECT id FROM user_wordbooks WHERE owner_id = :caller)",
  });
  registry.tables.push_back({
      .name = "user_vocabulary_entries",
      .key = {"id"},
      .columns = {"id", "owner_id", "input_text", "matched_word_id", "matched_phrase_id", "created_at"},
      .read = rule::owner("owner_id"),
  });
}

}  // namespace lumaquill::services
