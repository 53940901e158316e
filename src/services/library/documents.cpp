/*
 * Reads and stores one JSON document for a word-book revision or for a single item of it, and
 * deletes a word book together with its documents. Document requests first go through place_of,
 * which turns the path into the table key and refuses callers who may not read the revision. A
 * store also requires the caller to be the owner, and answers through read_document. Deletion
 * leaves a receipt row, from which a repeated request is answered.
 */
#include "services/library/endpoints.hpp"
#include "services/wordbooks/wordbooks.hpp"

namespace lumaquill::services::library {
namespace {

constexpr std::size_t kLargestDocument = 8 << 20;
constexpr std::size_t kLargestItemDocument = 128 << 10;

struct Place {
  std::string owner_id;
  std::string revision_id;
  std::string item_id;
};

/// A document is its book's owner's, and is reached by whoever may read its revision.
Place place_of(Call& call, const Fields& path) {
  const auto revision_id = path.uuid("revision");
  const auto owner_id = owner_of_readable_revision(call, revision_id);
  if (!owner_id) throw not_found("词书已删除或无权读取");
  // A path without an item gives an empty item_id, which keys the document of the revision as a
  // whole.
  return {*owner_id, revision_id, path.has("item") ? path.uuid("item") : ""};
}

Json read_document(Call& call, const Fields& path, const Fields&) {
  const auto place = place_of(call, path);
  return {
      {"document",
       call.db.value(
           "SELECT document FROM library_documents WHERE user_id = ?1 AND revision_id = ?2 AND item_id = ?3",
           {place.owner_id, place.revision_id, place.item_id})}};
}

Json store_document(Call& call, const Fields& path, const Fields& body) {
  const auto place = place_of(call, path);
  // place_of lets through whoever may read the revision, which can be more people than its owner,
  // so ownership is compared separately before a write.
  if (place.owner_id != call.caller.id) throw forbidden("只有词书的创建者可以修改资料");
  // A repeated operation skips the write, so a late retry can't put its older document over a
  // newer one.
  if (is_new_operation(call, body)) {
    call.db.execute(
        "INSERT OR REPLACE INTO library_documents VALUES (?1, ?2, ?3, ?4, ?5)",
        {place.owner_id, place.revision_id, place.item_id, body.object("document").json(), call.now_iso()});
  }
  return read_document(call, path, body);
}

/// The receipt of a deletion, or null.
Json deletion_of(Call& call, const std::string& wordbook_id) {
  return call.db.row(R"(
    SELECT wordbook_id, user_id AS owner_id, revision_ids, true AS "cleanup_complete:bool"
    FROM library_deleted_wordbooks WHERE user_id = ?1 AND wordbook_id = ?2)",
                     {call.caller.id, wordbook_id});
}

Json delete_wordbook_and_documents(Call& call, const Fields& path, const Fields&) {
  const auto wordbook_id = path.uuid("id");
  // Comes before delete_wordbook, so a second request gets the stored receipt and deletes nothing.
  if (auto earlier = deletion_of(call, wordbook_id); !earlier.is_null()) return earlier;

  const auto revision_ids = delete_wordbook(call, wordbook_id);
  // Works from the ids that delete_wordbook returned; json_each turns that array into rows for the
  // IN test.
  call.db.execute(
      "DELETE FROM library_documents WHERE user_id = ?1 AND revision_id IN (SELECT value FROM json_each(?2))",
      {call.caller.id, revision_ids});
  call.db.execute("INSERT INTO library_deleted_wordbooks VALUES (?1, ?2, ?3, ?4)",
                  {call.caller.id, wordbook_id, revision_ids, call.now_iso()});
  return deletion_of(call, wordbook_id);
}

/// A deletion is one transaction here, so none is ever left half done.
Json list_unfinished_deletions(Call&, const Fields&, const Fields&) {
  return {{"items", Json::array()}};
}

}  // namespace

void register_documents(Registry& registry) {
  constexpr auto kRevision = "/v1/rich/{revision}";
  constexpr auto kItem = "/v1/rich/{revision}/items/{item}";
  add_endpoint(registry, "GET", kRevision, read_document);
  add_endpoint(registry, "GET", kItem, read_document);
  add_endpoint(registry, "PUT", kRevision, store_document).max_body_bytes = kLargestDocument;
  add_endpoint(registry, "PUT", kItem, store_document).max_body_bytes = kLargestItemDocument;
  add_endpoint(registry, "POST", "/v1/user-wordbooks/{id}/delete", delete_wordbook_and_documents);
  add_endpoint(registry, "GET", "/v1/user-wordbooks/deletions", list_unfinished_deletions);
}

}  // namespace lumaquill::services::library
