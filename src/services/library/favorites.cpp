/*
 * Keeps a user's favourites, the books each one is in, and the import of favourites from
 * elsewhere. A favourite is one row per user and target, and its memberships are separate rows, so
 * it can outlive its last book and then reads as not a favourite. Changes pass through
 * store_favorite, which yields the row's position, and then add or delete memberships by that
 * position. Answers are read afresh with kSelectFavorites and shaped by to_favorite.
 */
#include "services/library/books.hpp"
#include "services/library/endpoints.hpp"

namespace lumaquill::services::library {
namespace {

constexpr Range kImportedRows = {0, 50};
constexpr Range kImportedMemberships = {0, 1000};

// `membership_ops` is an object keyed by book id, whose `order` joins the time and the operation
// id, as in "time|operation". `added_at` is the latest of the membership times, and null when the
// favourite is in no book. The text ends inside the WHERE clause, so callers append further
// conditions starting with AND.
constexpr auto kSelectFavorites = R"(
  SELECT position, content_type, target_key, details, created_at, updated_at,
         (SELECT max(added_at) FROM library_memberships WHERE favorite = item.position) AS added_at,
         (SELECT json_group_object(holder.id, json_object('present', json('true'), 'order', added_at || '|' || operation_id))
          FROM library_memberships JOIN library_books AS holder ON holder.position = book
          WHERE favorite = item.position) AS "membership_ops:json"
  FROM library_favorites AS item WHERE user_id = ?1 )";

Json to_favorite(Json row) {
  Json favorite = {{"ipa_us", ""},
                   {"ipa_uk", ""},
                   {"source_label", ""},
                   {"search_pack_version", ""},
                   {"user_wordbook_id", nullptr},
                   {"revision_id", nullptr},
                   {"revision_item_id", nullptr},
                   {"books", Json::array()}};
  // The book ids are copied out here because the row is moved into flatten below.
  for (const auto& [book_id, addition] : row["membership_ops"].items()) favorite["books"].push_back(book_id);
  favorite["is_favorite"] = !favorite["books"].empty();
  // Goes last, so the stored details and columns replace the empty defaults set above.
  favorite.update(flatten(std::move(row)));
  return favorite;
}

Json find_favorite(Call& call, const Target& target) {
  return call.db.row(std::string(kSelectFavorites) + "AND content_type = ?2 AND target_key = ?3",
                     {call.caller.id, target.content_type, target.key});
}

/// Returns the favourite's position. Details that the body leaves out stay as they are.
Json store_favorite(Call& call, const Target& target, const Fields& body) {
  // An existing row is updated in place and keeps its position and created_at, so memberships that
  // refer to the position stay valid. json_patch merges: stored details with ipa_us and
  // meaning_zh, patched with only a new meaning_zh, still have their ipa_us. RETURNING gives the
  // position for both a new and an existing row.
  return call.db.value(R"(
    INSERT INTO library_favorites (user_id, content_type, target_key, details, created_at, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?5)
    ON CONFLICT (user_id, content_type, target_key)
      DO UPDATE SET details = json_patch(details, excluded.details), updated_at = excluded.updated_at
    RETURNING position)",
                       {call.caller.id, target.content_type, target.key, read_details(body), call.now_iso()});
}

void add_to_book(Call& call, const Json& favorite, std::int64_t book, const std::string& time,
                 const std::string& operation_id) {
  call.db.execute("INSERT OR REPLACE INTO library_memberships VALUES (?1, ?2, ?3, ?4)",
                  {favorite, book, time, operation_id});
}

void remove_from_book(Call& call, const Json& favorite, const std::string& book_id) {
  // A book that can't be found is passed over, so removing from it succeeds without a change.
  if (const auto book = find_book(call, book_id)) {
    call.db.execute("DELETE FROM library_memberships WHERE favorite = ?1 AND book = ?2", {favorite, *book});
  }
}

void apply_membership(Call& call, const Json& favorite, const Fields& body) {
  const auto action = body.one_of("action", {"add", "remove", "remove_all"});
  if (action == "remove_all") {
    // Only the memberships go. The favourite's row stays, and import_favorite later takes it as a
    // sign that the target is already known.
    call.db.execute("DELETE FROM library_memberships WHERE favorite = ?1", {favorite});
  } else if (action == "remove") {
    remove_from_book(call, favorite, body.uuid("book_id"));
  } else {
    // Comes before the book lookups, since the system book may not have a row yet.
    ensure_system_book(call);
    // Removing comes before adding: if book_id is the default book itself, the favourite still
    // ends up in it.
    if (body.has("remove_default") && body.boolean("remove_default")) {
      remove_from_book(call, favorite, default_book_id(call));
    }
    add_to_book(call, favorite, require_book(call, body.uuid("book_id")), call.now_iso(),
                body.uuid("operation_id"));
  }
}

Json change_membership(Call& call, const Fields&, const Fields& body) {
  const auto target = read_target(body);
  // store_favorite runs for removals as well, so a removal of an unknown target leaves a row that
  // records it.
  if (is_new_operation(call, body)) apply_membership(call, store_favorite(call, target, body), body);
  auto row = find_favorite(call, target);
  // A new operation has just stored its row, so a missing one means that the operation id was used
  // before, for another target.
  if (row.is_null()) throw Refusal(400, "OPERATION_CONFLICT", "操作标识已用于其他词条");
  return {{"item", to_favorite(std::move(row))}};
}

Json list_favorites(Call& call, const Fields&, const Fields&) {
  const Page page(call.request);
  return page.answer(
      call.db.rows(std::string(kSelectFavorites) + "AND position < ?2 ORDER BY position DESC LIMIT ?3",
                   {call.caller.id, page.before(), page.rows_to_read()}),
      to_favorite);
}

/// What the library already knows of a target wins, above all that it was removed.
void import_favorite(Call& call, const Fields& item, const std::string& operation_id) {
  const auto target = read_target(item);
  // Any existing row stops the import of this item, even one that is in no book.
  if (!find_favorite(call, target).is_null()) return;
  const auto favorite = store_favorite(call, target, item);
  const auto added_at = item.has("added_at") ? item.time("added_at") : call.now_iso();
  for (const auto& book_id : item.uuids("books", kImportedMemberships)) {
    // Memberships in books that can't be found are skipped, and the rest of the item is still
    // imported.
    if (const auto book = find_book(call, book_id))
      add_to_book(call, favorite, *book, added_at, operation_id);
  }
}

Json import_legacy_favorites(Call& call, const Fields&, const Fields& body) {
  if (is_new_operation(call, body)) {
    ensure_system_book(call);
    // Books are imported before items, because import_favorite looks each book up and skips those
    // it doesn't find.
    for (const auto& book : body.objects("books", kImportedRows)) import_book(call, book);
    for (const auto& item : body.objects("items", kImportedRows))
      import_favorite(call, item, body.uuid("operation_id"));
  }
  return Json::object();
}

}  // namespace

void register_favorites(Registry& registry) {
  add_endpoint(registry, "GET", "/v1/favorites", list_favorites);
  add_endpoint(registry, "PUT", "/v1/favorites/membership", change_membership);
  add_endpoint(registry, "POST", "/v1/legacy/favorites", import_legacy_favorites);
}

}  // namespace lumaquill::services::library
