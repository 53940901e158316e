/*
 * Serves the caller's personal word books: listing, making, renaming, deleting and choosing the
 * default. A request for a change asks `is_new_operation` before it writes, and a repeat skips the
 * writes and is answered with the present state. Books are looked up by the caller's id and their
 * own, and a found book is then known by its `position`. Deletion only marks the row, so the id
 * stays taken. Each user also has a system book, which is made on demand and is the default until
 * another is chosen.
 */
#include "services/library/books.hpp"

#include "services/library/endpoints.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::services::library {
namespace {

constexpr Range kNameLength = {1, 120};

// Ends inside the condition, so that callers can append `AND` and more. Deleted books are included
// unless the caller rules them out.
constexpr auto kSelectBooks = R"(
  SELECT position, id, user_id AS owner_id, name, is_system, deleted, created_at, updated_at
  FROM library_books WHERE user_id = ?1 )";

// A chosen book that was deleted counts as no choice, so `delete_book` can leave the flag as it
// is.
Json chosen_default_id(Call& call) {
  return call.db.value(
      "SELECT id FROM library_books WHERE user_id = ?1 AND is_chosen_default AND NOT deleted",
      {call.caller.id});
}

// Sets and clears in one statement, so at most one book of the caller is left chosen.
void choose_default(Call& call, const std::string& id) {
  call.db.execute("UPDATE library_books SET is_chosen_default = (id = ?2) WHERE user_id = ?1",
                  {call.caller.id, id});
}

Json to_book(Json row, const std::string& default_id) {
  row.erase("position");
  row["is_default"] = row["id"] == default_id;
  return row;
}

Refusal unknown_book() {
  return {404, "INVALID_BOOK", "未找到这个单词本，请刷新后重试"};
}

/// Deleted books are answered too.
Json book_answer(Call& call, const std::string& id) {
  auto row = call.db.row(std::string(kSelectBooks) + "AND id = ?2", {call.caller.id, id});
  if (row.is_null()) throw unknown_book();
  return {{"item", to_book(std::move(row), default_book_id(call))}};
}

std::string free_name(Call& call, const Fields& body, const std::string& id) {
  const auto name = trim(body.text("name", kNameLength));
  // Blanks alone can fill the length range, hence this second check after trimming.
  if (name.empty()) throw Refusal(400, "INVALID_BOOK", "收藏本名称长度无效");
  // Leaving out the book's own id lets it keep its name, and lets a creation that is sent again
  // pass. Deleted books free their names.
  if (call.db.exists(
          "SELECT 1 FROM library_books WHERE user_id = ?1 AND name = ?2 AND id <> ?3 AND NOT deleted",
          {call.caller.id, name, id})) {
    throw Refusal(400, "BOOK_EXISTS", "已存在同名单词本");
  }
  return name;
}

// False means that the id is taken, be it by a deleted book. `created_at` may lie in the past for
// an imported book, while `updated_at` is the time of the call.
bool insert_book(Call& call, const std::string& id, const std::string& name, const std::string& created_at) {
  return call.db.execute(R"(
    INSERT INTO library_books (user_id, id, name, is_system, created_at, updated_at)
    SELECT ?1, ?2, ?3, ?4, ?5, ?6 WHERE NOT EXISTS (SELECT 1 FROM library_books WHERE user_id = ?1 AND id = ?2))",
                         {call.caller.id, id, name, id == system_book_id(call.caller.id), created_at,
                          call.now_iso()}) > 0;
}

Json list_books(Call& call, const Fields&, const Fields&) {
  // Comes first so that the system book exists before the rows are read.
  ensure_system_book(call);
  const Page page(call.request);
  const auto default_id = default_book_id(call);
  auto rows = call.db.rows(std::string(kSelectBooks) + "AND position < ?2 ORDER BY position DESC LIMIT ?3",
                           {call.caller.id, page.before(), page.rows_to_read()});
  auto answer = page.answer(std::move(rows), [&](Json row) { return to_book(std::move(row), default_id); });
  answer["default_book_id"] = default_id;
  // Null when no live book is chosen, whereas `default_book_id` then falls back to the system
  // book.
  answer["configured_default_book_id"] = chosen_default_id(call);
  return answer;
}

Json create_book(Call& call, const Fields&, const Fields& body) {
  const auto id = body.uuid("id");
  if (is_new_operation(call, body)) {
    ensure_system_book(call);
    const auto name = free_name(call, body, id);
    // A taken id is still a success if the caller has a live book with that id and the same name,
    // since that is what was asked for. A deleted book or another name is refused.
    const bool exists_as_asked =
        insert_book(call, id, name, call.now_iso()) ||
        call.db.exists(
            "SELECT 1 FROM library_books WHERE user_id = ?1 AND id = ?2 AND name = ?3 AND NOT deleted",
            {call.caller.id, id, name});
    if (!exists_as_asked) throw Refusal(400, "INVALID_ID", "收藏本标识无效");
  }
  return book_answer(call, id);
}

void delete_book(Call& call, const std::string& id) {
  // Another device may have been first, which is just as well.
  const auto book = find_book(call, id);
  if (!book) return;
  // The rows that refer to the book go first. Its own row stays, marked as deleted, so that
  // `book_answer` can still return it.
  call.db.execute("DELETE FROM library_memberships WHERE book = ?1", {*book});
  call.db.execute("DELETE FROM library_practice WHERE book = ?1", {*book});
  call.db.execute("UPDATE library_books SET deleted = 1, updated_at = ?2 WHERE position = ?1",
                  {*book, call.now_iso()});
}

Json change_book(Call& call, const Fields& path, const Fields& body) {
  const auto id = path.uuid("id");
  const bool deleting = body.has("deleted") && body.boolean("deleted");
  // Comes before the question whether the operation is new, so a repeat is refused as well.
  if (id == system_book_id(call.caller.id)) {
    throw Refusal(400, "SYSTEM_BOOK", deleting ? "系统收藏本不能删除" : "系统收藏本不能重命名");
  }
  if (!is_new_operation(call, body)) return book_answer(call, id);

  if (deleting) {
    delete_book(call, id);
  } else {
    // A braced list is evaluated from left to right, so an unknown book is refused before the new
    // name is looked at.
    call.db.execute("UPDATE library_books SET name = ?2, updated_at = ?3 WHERE position = ?1",
                    {require_book(call, id), free_name(call, body, id), call.now_iso()});
  }
  return book_answer(call, id);
}

Json set_default_book(Call& call, const Fields&, const Fields& body) {
  if (is_new_operation(call, body)) {
    const auto id = body.uuid("book_id");
    ensure_system_book(call);
    // Without this check an unknown id would reach `choose_default`, match no row and clear the
    // earlier choice.
    if (!find_book(call, id)) throw unknown_book();
    choose_default(call, id);
  }
  return {{"default_book_id", default_book_id(call)}};
}

}  // namespace

std::string system_book_id(const std::string& owner_id) {
  const auto hex = sha256_hex("lumaquill:personal-wordbook:default:" + owner_id);
  // Shapes the hash as a UUID of version 5, in groups of 8, 4, 4, 4 and 12 digits. The hash digits
  // at 12 and 16 are skipped, and a fixed 5 and 8 stand in their places. Any change to the hashed
  // text or to these positions gives every user another id, which would no longer match the stored
  // books.
  return fmt::format("{}-{}-5{}-8{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(13, 3),
                     hex.substr(17, 3), hex.substr(20, 12));
}

void ensure_system_book(Call& call) {
  insert_book(call, system_book_id(call.caller.id), "收藏单词", call.now_iso());
}

std::optional<std::int64_t> find_book(Call& call, const std::string& id) {
  const auto position =
      call.db.value("SELECT position FROM library_books WHERE user_id = ?1 AND id = ?2 AND NOT deleted",
                    {call.caller.id, id});
  return position.is_null() ? std::nullopt : std::optional(position.get<std::int64_t>());
}

std::int64_t require_book(Call& call, const std::string& id) {
  const auto book = find_book(call, id);
  if (!book) throw unknown_book();
  return *book;
}

std::string default_book_id(Call& call) {
  const auto chosen = chosen_default_id(call);
  // Names the system book even when its row has not been made yet.
  return chosen.is_null() ? system_book_id(call.caller.id) : chosen.get<std::string>();
}

void import_book(Call& call, const Fields& book) {
  const auto id = book.uuid("id");
  const auto created_at = book.has("created_at") ? book.time("created_at") : call.now_iso();
  // Ends here for a known id, so neither the older name nor the older default flag changes a book
  // that is already in the library.
  if (!insert_book(call, id, book.text("name", kNameLength), created_at)) return;
  const bool was_default = book.has("is_default") && book.boolean("is_default");
  // An earlier choice wins, so of several imported defaults the first one is kept.
  if (was_default && chosen_default_id(call).is_null()) choose_default(call, id);
}

void register_books(Registry& registry) {
  // Listing asks for write access because `ensure_system_book` may insert a row.
  add_endpoint(registry, "GET", "/v1/wordbooks", list_books).access = Access::write;
  add_endpoint(registry, "POST", "/v1/wordbooks", create_book);
  add_endpoint(registry, "PUT", "/v1/wordbooks/default", set_default_book);
  add_endpoint(registry, "PATCH", "/v1/wordbooks/{id}", change_book);
}

}  // namespace lumaquill::services::library
