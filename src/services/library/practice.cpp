#include <limits>

#include "services/library/books.hpp"
#include "services/library/endpoints.hpp"

namespace lumaquill::services::library {
namespace {

constexpr Range kRevisions = {0, std::numeric_limits<std::int32_t>::max()};
/// The state holds a progress record for every word of the book.
constexpr std::size_t kLargestBody = 8 << 20;

Json read_practice(Call& call, const Fields& path, const Fields&) {
  const auto id = path.uuid("id");
  // The system book is there for its owner even before it has a row.
  const auto book = id == system_book_id(call.caller.id) ? find_book(call, id) : require_book(call, id);
  const auto saved =
      book ? call.db.row("SELECT state, revision, updated_at FROM library_practice WHERE book = ?1", {*book})
           : Json();
  return saved.is_null() ? Json{{"state", nullptr}, {"revision", 0}} : saved;
}

/// Only the latest save can be repeated: the revision refuses an older one, so none needs a receipt.
Json save_practice(Call& call, const Fields& path, const Fields& body) {
  ensure_system_book(call);
  const auto book = require_book(call, path.uuid("id"));
  const auto operation_id = body.uuid("operation_id");
  const auto revision = body.integer("revision", kRevisions);
  const auto saved =
      call.db.row("SELECT revision, operation_id FROM library_practice WHERE book = ?1", {book});

  if (member(saved, "operation_id") != operation_id) {
    if (revision != (saved.is_null() ? 0 : saved["revision"].get<std::int64_t>())) {
      throw Refusal(409, "PRACTICE_CONFLICT", "练习已在其他设备更新，请返回单词本重新进入");
    }
    const auto state = body.has("state") ? body.object("state").json() : Json();
    call.db.execute("INSERT OR REPLACE INTO library_practice VALUES (?1, ?2, ?3, ?4, ?5)",
                    {book, state, revision + 1, operation_id, call.now_iso()});
  }
  return read_practice(call, path, body);
}

}  // namespace

void register_practice(Registry& registry) {
  add_endpoint(registry, "GET", "/v1/wordbooks/{id}/practice", read_practice);
  add_endpoint(registry, "PUT", "/v1/wordbooks/{id}/practice", save_practice).max_body_bytes = kLargestBody;
}

}  // namespace lumaquill::services::library
