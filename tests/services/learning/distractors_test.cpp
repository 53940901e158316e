/*
 * Checks which wrong options a learner is offered for a target word. The fixture records one
 * mistake by the owner, and each check asks whether the word chosen then comes back, varying the
 * caller, the direction and whether the answer still counts.
 */
#include "services/support/access_table.hpp"

namespace lumaquill::services {
namespace {

using enum Who;

Json asking(const std::string& word_id, const char* direction = "en_to_zh") {
  return {{"p_target_word_ids", Json::array({{{"target_word_id", word_id}, {"direction", direction}}})}};
}

class Distractors : public ServicesTest {
 protected:
  // The owner was asked "affect" from English to Chinese and chose "elephant". That word is unlike
  // the target, so its appearance in a reply points to this event.
  Distractors() {
    db().execute(R"(
      INSERT INTO learning_events (event_id, user_id, word_id, mode, direction, first_attempt_correct,
                                   first_clicked_option_word_id, presented_distractor_word_ids, created_at, updated_at)
      VALUES ('e', ?1, ?2, 'new', 'en_to_zh', 0, ?3, json_array(?3), ?4, ?4))",
                 {id(owner), word("affect"), word("elephant"), to_iso(now())});
  }

  std::string word(const char* lemma) { return db().value("SELECT id FROM words WHERE lemma = ?1", {lemma}); }

  bool offers_elephant(Who who, const char* direction = "en_to_zh") {
    const auto reply = rpc(who, "get_personalized_distractor_context", asking(word("affect"), direction));
    return reply.body.find("elephant") != std::string::npos;
  }
};

TEST_F(Distractors, AreForThoseWhoAreSignedIn) {
  const auto* target = "/rest/v1/rpc/get_personalized_distractor_context";
  // Looks for "effect", which every signed-in user is offered, with or without mistakes of their
  // own.
  expect_access(*this, {{"POST", target, asking(word("affect")), kSignedIn, "effect"}});
}

TEST_F(Distractors, ComeFromTheCallersOwnValidAnswersInThatDirection) {
  EXPECT_TRUE(offers_elephant(owner));
  EXPECT_FALSE(offers_elephant(owner, "zh_to_en"));
  for (const auto who : {other_user, linked_teacher, admin}) EXPECT_FALSE(offers_elephant(who));
  // The event stays in the table but is marked void, which is enough to stop it from counting.
  sql("UPDATE learning_events SET voided_at = created_at");
  EXPECT_FALSE(offers_elephant(owner));
}

}  // namespace
}  // namespace lumaquill::services
