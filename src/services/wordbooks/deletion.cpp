#include "services/wordbooks/books.hpp"
#include "services/wordbooks/wordbooks.hpp"

namespace lumaquill::services {

std::vector<std::string> delete_wordbook(Call& call, const std::string& wordbook_id) {
  const auto book = wordbooks::own_book(call, wordbook_id);
  const auto revision_ids = call.db.value(
      R"(SELECT json_group_array(id) AS "ids:json" FROM user_wordbook_revisions WHERE wordbook_id = ?1)",
      {book["id"]});
  call.db.execute("DELETE FROM user_wordbooks WHERE id = ?1", {book["id"]});
  return revision_ids.get<std::vector<std::string>>();
}

}  // namespace lumaquill::services
