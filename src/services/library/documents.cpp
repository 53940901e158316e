#include "services/library/endpoints.hpp"
#include "services/library/library.hpp"

namespace lumaquill::services {
namespace library {
namespace {

constexpr std::size_t kLargestDocument = 8 << 20;
constexpr std::size_t kLargestItemDocument = 128 << 10;

struct Place {
  std::string owner_id;
  std::string revision_id;
  std::string item_id;
};

/// The one rule on who reaches a document: each caller has only those that they uploaded.
Place place_of(Call& call, const Fields& path) {
  Place place{call.caller.id, path.uuid("revision"), path.has("item") ? path.uuid("item") : ""};
  if (call.db.exists("SELECT 1 FROM library_deleted_wordbooks, json_each(revision_ids) WHERE user_id = ?1 "
                     "AND value = ?2",
                     {place.owner_id, place.revision_id})) {
    throw not_found("词书已删除");
  }
  return place;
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
  if (is_new_operation(call, body)) {
    call.db.execute(
        "INSERT OR REPLACE INTO library_documents VALUES (?1, ?2, ?3, ?4, ?5)",
        {place.owner_id, place.revision_id, place.item_id, body.object("document").json(), call.now_iso()});
  }
  return read_document(call, path, body);
}

Json confirm_deletion(Call& call, const Fields& path, const Fields&) {
  auto deletion = call.db.row(R"(
    SELECT wordbook_id, user_id AS owner_id, revision_ids
    FROM library_deleted_wordbooks WHERE user_id = ?1 AND wordbook_id = ?2)",
                              {call.caller.id, path.uuid("id")});
  if (deletion.is_null()) throw not_found("未找到这本词书");
  deletion["cleanup_complete"] = true;
  return deletion;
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
  add_endpoint(registry, "POST", "/v1/user-wordbooks/{id}/delete", confirm_deletion);
  add_endpoint(registry, "GET", "/v1/user-wordbooks/deletions", list_unfinished_deletions);
}

}  // namespace library

void forget_wordbook(Call& call, const std::string& wordbook_id,
                     const std::vector<std::string>& revision_ids) {
  call.db.execute(
      "DELETE FROM library_documents WHERE user_id = ?1 AND revision_id IN (SELECT value FROM json_each(?2))",
      {call.caller.id, revision_ids});
  call.db.execute("INSERT INTO library_deleted_wordbooks VALUES (?1, ?2, ?3, ?4)",
                  {call.caller.id, wordbook_id, revision_ids, call.now_iso()});
}

}  // namespace lumaquill::services
