/*
 * Builds the arguments for saving and assigning wordbooks, and saves one through the same RPC
 * calls a client would use.
 */
#include "services/support/wordbooks.hpp"

#include "services/support/access_table.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {

Json wordbook_request(ServicesTest& test, const std::vector<std::string>& texts) {
  auto items = Json::array();
  for (const auto& text : texts) {
    // The text is matched to a word by its normalized lemma, so it must be given in that form to
    // be found.
    items.push_back(
        {{"input_text", text},
         {"display_text", text},
         {"meaning_zh", "n. 释义 " + text},
         {"word_id", test.db().value("SELECT id FROM words WHERE normalized_lemma = ?1", {text})}});
  }
  // A new request id on each call makes two saves of the same texts separate requests.
  return {{"p_request_id", random_uuid()},
          {"p_title", "我的生词"},
          {"p_source_type", "pasted_pairs"},
          {"p_items", items}};
}

// Teachers pass the arguments flat, while others nest them under `p_request`. A failed save is
// reported by the expectation, which does not stop the function; the `at` calls then throw for a
// missing field.
SavedWordbook create_wordbook(ServicesTest& test, Who who, const std::vector<std::string>& texts) {
  const auto request = wordbook_request(test, texts);
  const auto saved = kTeachers.contains(who)
                         ? test.rpc(who, "create_and_publish_teacher_wordbook", request)
                         : test.rpc(who, "create_member_personal_wordbook", {{"p_request", request}});
  EXPECT_EQ(saved.status, 200) << saved.body;
  const auto id = saved.json.at("wordbook_id").get<std::string>();
  return {id, saved.json.at("revision_id").get<std::string>(),
          test.rpc(who, "read_user_wordbook_page", {{"p_wordbook_id", id}}).json.at("items")};
}

// The default student is a placeholder that `send` turns into an id. The start date is the day on
// which the fixture's clock begins.
Json assignment_request(const SavedWordbook& book, const std::string& student) {
  return {{"p_revision_id", book.revision_id},
          {"p_student_ids", {student}},
          {"p_start_date", "2026-03-02"},
          {"p_daily_new_words", 30}};
}

}  // namespace lumaquill::services
