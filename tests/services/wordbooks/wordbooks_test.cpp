/*
 * Exercises saving, revising, correcting, matching, archiving and deleting wordbooks through the
 * same RPC calls that a client makes. The fixture's helpers act as owner and send one call apiece,
 * while tests about teacher books call rpc directly as linked_teacher. A SavedWordbook carries the
 * ids from the first save and is not updated by later calls, so its revision_id keeps naming the
 * first revision. Several tests depend on that to read old contents or to provoke a conflict.
 */
#include "services/support/wordbooks.hpp"

#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

using enum Who;

class Wordbooks : public ServicesTest {
 protected:
  Reply create(const Json& request) {
    return rpc(owner, "create_member_personal_wordbook", {{"p_request", request}});
  }

  // The request is taken by value, so the caller's copy does not gain p_wordbook_id and can be
  // sent again unchanged. The expected revision is the one stored in book, which goes stale after
  // the first successful revision.
  Reply revise(const SavedWordbook& book, Json request) {
    request["p_wordbook_id"] = book.id;
    return rpc(owner, "publish_personal_wordbook_revision",
               {{"p_request", request}, {"p_expected_revision_id", book.revision_id}});
  }

  // A null revision_id asks for the book's current revision; pass book.revision_id to read the
  // first one after a revision.
  Json items_of(const SavedWordbook& book, const Json& revision_id = nullptr) {
    return rpc(owner, "read_user_wordbook_page", {{"p_wordbook_id", book.id}, {"p_revision_id", revision_id}})
        .json["items"];
  }

  // The meaning is the same in every call, so two calls for one item differ in their text alone.
  // Repeating a text therefore repeats the whole correction.
  Json correct(const Json& item, const std::string& text) {
    return rpc(owner, "correct_user_wordbook_item",
               {{"p_revision_item_id", item["revision_item_id"]},
                {"p_display_text", text},
                {"p_meaning_zh", "新义"}})
        .json;
  }
};

TEST_F(Wordbooks, APreviewFindsTheOfficialItemOfEachText) {
  struct Case {
    std::string input, status;
    Json display;
  };
  // The inputs differ from the official text in full-width letters and outer spaces, in an ending,
  // in a dash or in doubled spaces. The last two must find nothing, and a quote in the input must
  // be treated as plain text.
  for (const auto& [input, status, display] : std::vector<Case>{
           {" Ａpple ", "exact", "apple"},
           {"students", "inflection", "student"},
           {"life–style", "variant", "lifestyle"},
           {"Look  after", "phrase", "look after"},
           {"zorblat", "unmatched", nullptr},
           {"' OR 1 --", "unmatched", nullptr},
       }) {
    // The row is copied out on purpose: a reference into the temporary reply would dangle after
    // this statement.
    const auto row = rpc(owner, "preview_user_vocabulary_matches", {{"p_items", {{{"input_text", input}}}}})
                         .json["items"][0];
    EXPECT_EQ(row["match_status"], status) << input;
    EXPECT_EQ(row["matched_display"], display) << input;
  }

  // "saw" can be a word of its own or a form of "see", so the preview has to offer candidates,
  // with "see" as the last.
  const auto both = rpc(owner, "preview_user_vocabulary_matches", {{"p_items", {{{"input_text", "saw"}}}}});
  EXPECT_EQ(both.json["items"][0]["candidates"].back()["display_text"], "see");
}

// The texts hold a repeated word, a curly apostrophe and a double space, so sorting, merging
// duplicates or tidying the text would show up in the final comparison.
TEST_F(Wordbooks, ItemsAreReadBackInOrderAndUnchanged) {
  const std::vector<std::string> texts = {"zebra", "Don’t  Panic", "apple", "zebra", "a"};
  const auto book = create_wordbook(*this, owner, texts);
  std::vector<std::string> read;
  for (bool more = true; more;) {
    // The offset is the number of items read so far. Five texts at two to a page give offsets 0, 2
    // and 4, and the third page, holding one item, must report that there are no more.
    const auto page = rpc(owner, "read_user_wordbook_page",
                          {{"p_wordbook_id", book.id}, {"p_limit", 2}, {"p_offset", read.size()}})
                          .json;
    for (const auto& item : page["items"]) {
      read.push_back(item["display_text"]);
      EXPECT_EQ(item["meaning_zh"], "n. 释义 " + read.back());
    }
    more = page["pagination"]["has_more"];
  }
  EXPECT_EQ(read, texts);
}

TEST_F(Wordbooks, ARepeatedSaveGivesItsFirstResult) {
  auto request = wordbook_request(*this, {"apple"});
  const auto first = create(request).json;
  EXPECT_EQ(create(request).json, first);
  // Everything but the title stays as it was, so the service sees a known operation with different
  // contents and must refuse it instead of replaying the first result.
  request["p_title"] = "别的";
  EXPECT_EQ(create(request).json["code"], "OPERATION_CONFLICT");
  EXPECT_EQ(count("user_wordbooks"), 1);

  // The items are left empty because revise and items_of need nothing but the two ids.
  const SavedWordbook book = {first["wordbook_id"], first["revision_id"], {}};
  const auto revision = wordbook_request(*this, {"pear"});
  const auto second = revise(book, revision).json;
  EXPECT_EQ(second["version_no"], 2);
  // The repeat still expects revision 1 although version 2 exists by now. It must be recognised as
  // a repeat before the expected revision is compared, whereas the new "plum" request with the
  // same stale revision is a conflict.
  EXPECT_EQ(revise(book, revision).json, second);
  EXPECT_EQ(revise(book, wordbook_request(*this, {"plum"})).json["code"], "REVISION_CONFLICT");
  EXPECT_EQ(items_of(book, book.revision_id)[0]["display_text"], "apple");
}

TEST_F(Wordbooks, OneBadItemSavesNothing) {
  // Each fault is merged into the second item, after a valid first one, so a save that stored
  // items as it went would leave "apple" behind.
  for (const Json& fault : {Json{{"meaning_zh", " "}}, Json{{"display_text", std::string(301, 'a')}},
                            Json{{"word_id", random_uuid()}}, Json{{"match_status", "unmatched"}}}) {
    auto request = wordbook_request(*this, {"apple", "pear"});
    request["p_items"][1].update(fault);
    EXPECT_EQ(create(request).status, 400) << fault;
  }
  // Counts cannot be negative, so a sum of 0 means that both tables are empty.
  EXPECT_EQ(count("user_wordbooks") + count("user_vocabulary_entries"), 0);
}

TEST_F(Wordbooks, AnEntryKeepsItsIdentityThroughCorrectionsAndRevisions) {
  const auto book = create_wordbook(*this, owner, {"zorblat"});
  const auto& item = book.items[0];
  correct(item, "zorblot");
  const auto latest = correct(item, "zorblut");
  EXPECT_EQ(latest["correction_no"], 2);
  // Sending the latest correction again returns the same record, still with number 2, instead of
  // adding a third.
  EXPECT_EQ(correct(item, "zorblut"), latest);
  EXPECT_EQ(items_of(book)[0]["display_text"], "zorblut");
  EXPECT_EQ(items_of(book)[0]["original_display_text"], "zorblat");

  // The new revision is saved under the corrected text, not the original "zorblat", and must still
  // find the same entry.
  revise(book, wordbook_request(*this, {"zorblut"}));
  EXPECT_EQ(items_of(book)[0]["user_entry_id"], item["user_entry_id"]);
}

TEST_F(Wordbooks, ALaterMatchReachesEarlierRevisionsButNeverOverridesAChoice) {
  const auto book = create_wordbook(*this, owner, {"zorblat", "apple"});
  auto request = wordbook_request(*this, {"zorblat", "apple"});
  // After the swap "zorblat" is matched to the word of "apple", and "apple" is deliberately left
  // without a match.
  std::swap(request["p_items"][0]["word_id"], request["p_items"][1]["word_id"]);
  revise(book, request);

  // In the first revision matched_word_id keeps what was saved, null for "zorblat", while
  // current_matched_word_id picks up the later match. In the new revision "apple" stays unmatched,
  // because the choice to leave it so outranks the match it had before.
  const auto earlier = items_of(book, book.revision_id);
  EXPECT_EQ(earlier[0]["matched_word_id"], nullptr);
  EXPECT_EQ(earlier[0]["current_matched_word_id"], earlier[1]["matched_word_id"]);
  EXPECT_EQ(items_of(book)[1]["current_matched_word_id"], nullptr);
}

TEST_F(Wordbooks, AnArchivedBookIsNeitherRevisedNorAssignedUntilItIsRestored) {
  const auto book = create_wordbook(*this, linked_teacher);
  auto revision = wordbook_request(*this, {"pear"});
  revision["p_wordbook_id"] = book.id;
  // The revision request is built once and sent in both rounds, so the attempt refused with 409
  // must not use it up: after the restore the same request has to succeed.
  for (const bool archived : {true, false}) {
    rpc(linked_teacher, "set_user_wordbook_archived", {{"p_wordbook_id", book.id}, {"p_archived", archived}});
    EXPECT_EQ(rpc(linked_teacher, "assign_teacher_wordbook", assignment_request(book)).status,
              archived ? 409 : 200);
    EXPECT_EQ(rpc(linked_teacher, "publish_teacher_wordbook_revision", revision).status,
              archived ? 409 : 200);
  }
}

TEST_F(Wordbooks, DeletingABookTakesOnlyWhatWasLearntFromIt) {
  const auto assigned = create_wordbook(*this, linked_teacher, {"apple"});
  const auto own = create_wordbook(*this, owner, {"pear"});
  rpc(linked_teacher, "assign_teacher_wordbook", assignment_request(assigned));
  // The learner gets progress and 60 seconds from each of the two books on the same day, 120 in
  // total. Deleting the assigned book must take away its half and leave 60, along with the
  // progress row for "pear".
  for (const auto& book : {assigned, own}) {
    upsert(owner, "user_word_progress",
           {{"user_id", "{owner}"},
            {"word_id", book.items[0]["matched_word_id"]},
            {"source_user_wordbook_id", book.id}});
    rpc(owner, "apply_study_daily_increment",
        {{"p_batch_id", random_uuid()},
         {"p_study_date", "2026-03-02"},
         {"p_delta", {{"study_seconds", 60}}},
         {"p_book_delta", {{book.id, {{"study_seconds", 60}}}}}});
  }

  ASSERT_EQ(
      send(linked_teacher, "POST", "/v1/user-wordbooks/" + assigned.id + "/delete", Json::object()).status,
      200);
  EXPECT_EQ(get(owner, "/rest/v1/user_word_progress?select=source_user_wordbook_id").json,
            Json::array({{{"source_user_wordbook_id", own.id}}}));
  EXPECT_EQ(db().value("SELECT study_seconds FROM study_daily"), 60);
  EXPECT_EQ(count("user_wordbook_assignments"), 0);
  // The deletion was the teacher's, but the reset mark belongs to the learner who had studied the
  // book; other_user, who had not, gets none.
  EXPECT_NE(rpc(owner, "get_learning_history_reset").json["reset_at"], nullptr);
  EXPECT_EQ(rpc(other_user, "get_learning_history_reset").json["reset_at"], nullptr);
}

}  // namespace
}  // namespace lumaquill::services
