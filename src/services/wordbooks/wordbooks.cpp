/*
 * Registers the word book tables and commands with the registry and decides who may read them. The
 * read rules are SQL conditions in which :caller stands for the user: owners see their books,
 * students see what is assigned to them. register_wordbooks is the entry point and also calls the
 * registration functions for assignments, items, matching and publishing.
 * owner_of_readable_revision answers the stricter question of whether a caller may open one
 * revision.
 */
#include "services/wordbooks/wordbooks.hpp"

#include "services/wordbooks/books.hpp"

namespace lumaquill::services {
namespace {

// A cancelled assignment still shows its student which book it was, but no longer opens the items.
constexpr auto kVisibleBooks = R"(
  SELECT id FROM user_wordbooks WHERE owner_id = :caller
  UNION ALL SELECT wordbook_id FROM user_wordbook_assignments WHERE student_id = :caller)";

Json set_user_wordbook_archived(Call& call, const Fields& arguments) {
  // The update below filters by id alone, so ownership rests on this lookup coming first.
  const auto book = wordbooks::own_book(call, arguments.uuid("p_wordbook_id"));
  // Archiving a book twice keeps the first archived_at, because coalesce prefers the stored time.
  // Passing false clears it, and updated_at moves in either case.
  return call.db.row(R"(
    UPDATE user_wordbooks SET archived_at = iif(?2, coalesce(archived_at, ?3), NULL), updated_at = ?3
    WHERE id = ?1 RETURNING id AS wordbook_id, archived_at)",
                     {book["id"], arguments.boolean("p_archived"), call.now_iso()});
}

void register_tables(Registry& registry) {
  registry.tables.push_back({
      .name = "user_wordbooks",
      .key = {"id"},
      .columns = {"id", "owner_id", "title", "description", "audience", "source_type", "current_revision_id",
                  "archived_at", "created_at", "updated_at"},
      .read = fmt::format("id IN ({})", kVisibleBooks),
  });
  // A student sees just the revisions assigned to them, not the others of the same book, while the
  // owner sees them all.
  registry.tables.push_back({
      .name = "user_wordbook_revisions",
      .key = {"id"},
      .columns = {"id", "wordbook_id", "version_no", "status", "item_count", "content_hash", "title_snapshot",
                  "description_snapshot", "source_type_snapshot", "created_at", "published_at", "updated_at"},
      .read = rule::any_of(
          {"wordbook_id IN (SELECT id FROM user_wordbooks WHERE owner_id = :caller)",
           "id IN (SELECT revision_id FROM user_wordbook_assignments WHERE student_id = :caller)"}),
  });
  // The page only asks which entries still exist. Their texts are read with the revision that holds them.
  registry.tables.push_back({
      .name = "user_vocabulary_entries",
      .key = {"id"},
      .columns = {"id", "wordbook_id", "normalized_text"},
      .read = fmt::format("wordbook_id IN ({})", kVisibleBooks),
  });
}

}  // namespace

void register_wordbooks(Registry& registry) {
  register_tables(registry);
  registry.rpcs.push_back({"set_user_wordbook_archived", Access::write, set_user_wordbook_archived});
  wordbooks::register_assignments(registry);
  wordbooks::register_items(registry);
  wordbooks::register_matching(registry);
  wordbooks::register_publishing(registry);
}

std::optional<std::string> owner_of_readable_revision(Call& call, const std::string& revision_id) {
  // Unlike the table rules, this leaves out cancelled assignments. An unknown revision and one
  // that the caller may not read both give no owner, so the result does not tell them apart.
  const auto owner_id = call.db.value(R"(
    SELECT owner_id FROM user_wordbook_revisions AS revision JOIN user_wordbooks AS book ON book.id = wordbook_id
    WHERE revision.id = ?1 AND (owner_id = ?2 OR EXISTS (
      SELECT 1 FROM user_wordbook_assignments WHERE revision_id = ?1 AND student_id = ?2 AND status <> 'cancelled')))",
                                      {revision_id, call.caller.id});
  if (owner_id.is_null()) return std::nullopt;
  return owner_id.get<std::string>();
}

}  // namespace lumaquill::services
