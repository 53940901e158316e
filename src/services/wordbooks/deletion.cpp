#include "services/learning/records.hpp"
#include "services/wordbooks/books.hpp"
#include "services/wordbooks/wordbooks.hpp"

namespace lumaquill::services {
namespace {

/// Of a day's figures only the seconds are known by book. The other counts stay as they are.
void take_back_study_time(Call& call, const Json& wordbook_id) {
  call.db.execute(R"(
    UPDATE study_daily AS day
    SET study_seconds = max(0, day.study_seconds - spent.study_seconds),
        phrase_study_seconds = max(0, day.phrase_study_seconds - spent.phrase_study_seconds), updated_at = ?2
    FROM user_wordbook_study_time AS spent
    WHERE spent.wordbook_id = ?1 AND spent.user_id = day.user_id AND spent.study_date = day.study_date)",
                  {wordbook_id, call.now_iso()});
}

/// Progress, answers and marks go with the book by their foreign keys. The devices of everybody who could
/// study it then have to rebuild their copies.
void remove_book(Call& call, const Json& wordbook_id) {
  const auto learners = call.db.rows(R"(
    SELECT owner_id AS id FROM user_wordbooks WHERE id = ?1
    UNION SELECT student_id FROM user_wordbook_assignments WHERE wordbook_id = ?1
    UNION SELECT user_id FROM user_unmatched_word_progress
      WHERE user_entry_id IN (SELECT id FROM user_vocabulary_entries WHERE wordbook_id = ?1))",
                                     {wordbook_id});
  take_back_study_time(call, wordbook_id);
  call.db.execute("DELETE FROM user_wordbooks WHERE id = ?1", {wordbook_id});
  for (const auto& learner : learners) reset_learning_history(call, learner["id"].get<std::string>());
}

}  // namespace

std::vector<std::string> delete_wordbook(Call& call, const std::string& wordbook_id) {
  const auto book = wordbooks::own_book(call, wordbook_id);
  const auto revision_ids = call.db.value(
      R"(SELECT json_group_array(id) AS "ids:json" FROM user_wordbook_revisions WHERE wordbook_id = ?1)",
      {book["id"]});
  remove_book(call, book["id"]);
  return revision_ids.get<std::vector<std::string>>();
}

void delete_wordbooks_of(Call& call, const std::string& owner_id) {
  for (const auto& book : call.db.rows("SELECT id FROM user_wordbooks WHERE owner_id = ?1", {owner_id})) {
    remove_book(call, book["id"]);
  }
}

}  // namespace lumaquill::services
