/*
 * Follows a dictation paper from its creation by a teacher, through its assignment to the owner,
 * to the owner's self-assessment and the progress that this changes. `set_paper` must come first:
 * it keeps the token, the paper's id and the assignment's id, from which the other helpers build
 * their requests. The answers can be reached by a public page that needs only the token, and by
 * calls that need a signed-in user. Tests move the server's clock to cross opening and expiry
 * times exactly. The last two tests cover a separate policy on exporting dictation.
 */
#include "services/support/access_table.hpp"
#include "services/support/wordbooks.hpp"

namespace lumaquill::services {
namespace {

using enum Who;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kRpc = "/rest/v1/rpc/";
const std::string kPage = "/functions/v1/dictation-answer?token=";
// The number matters below: one mistake in eight words gives 87.5 percent, and the last question
// is number 8.
const std::vector<std::string> kWords = {"apple", "book", "cat", "dog", "egg", "fish", "girl", "house"};

class Dictation : public ServicesTest {
 protected:
  Json word_id(const std::string& word) {
    return db().value("SELECT id FROM words WHERE normalized_lemma = ?1", {word});
  }

  // The answer has a prefix that the prompt lacks, so finding the prefix in a reply shows that an
  // answer was given away. `id_name` chooses between a dictionary word and an entry of a user's
  // book.
  static Json item(const char* id_name, const Json& id, const std::string& word) {
    return {
        {id_name, id}, {"prompt_text", word}, {"answer_text", "秘密" + word}, {"meaning_snapshot", "释义"}};
  }

  Json request(const std::string& policy = "immediate") {
    auto items = Json::array();
    for (const auto& word : kWords) items.push_back(item("word_id", word_id(word), word));
    return {
        {"p_title", "周测"}, {"p_direction", "en_to_zh"}, {"p_answer_policy", policy}, {"p_items", items}};
  }

  /// The linked teacher's paper, assigned to the owner.
  void set_paper(const Json& arguments) {
    // The order is fixed, as assigning needs the id of the created paper. If creation fails,
    // ASSERT leaves only this function, and the fields stay as they were.
    const auto created = rpc(linked_teacher, "create_dictation_package", arguments);
    ASSERT_EQ(created.status, 200) << created.body;
    token_ = created.json["access_token"];
    paper_ = {{"p_paper_id", created.json["paper_id"]}};
    assignment_id_ = assign().json["assignments"][0]["id"];
  }

  // Works on a copy, so `paper_` keeps holding nothing but the paper's id.
  Json paper_with(const Json& more) const {
    auto arguments = paper_;
    arguments.update(more);
    return arguments;
  }

  // May be called again for the same student, who then keeps the existing assignment and its
  // status.
  Reply assign() {
    return rpc(linked_teacher, "assign_dictation_paper", paper_with({{"p_student_ids", {"{owner}"}}}));
  }
  Json read() { return rpc(owner, "read_assigned_dictation_for_assessment", paper_).json; }
  Reply page() { return get(nobody, kPage + token_); }
  Reply submit(const Json& arguments) { return rpc(owner, "submit_dictation_self_assessment", arguments); }

  /// With the first items wrong.
  Json marks(int wrong) {
    // With `wrong` at 1, only the item with sort_order 1 fails the comparison and gets an error
    // type; the others are correct and have null. The query does not filter by paper, so it fits
    // only while a single paper is stored.
    return paper_with({{"p_items", db().rows(R"(
      SELECT id AS paper_item_id, sort_order > ?1 AS "self_correct:bool",
             iif(sort_order > ?1, NULL, 'spelling') AS error_type
      FROM dictation_paper_items ORDER BY sort_order)",
                                             {wrong})}});
  }

  std::string token_;
  Json paper_;
  Json assignment_id_;
};

TEST_F(Dictation, AnswersAreWithheldUntilTheServersClockReachesTheirTime) {
  auto arguments = request("scheduled");
  arguments["p_scheduled_open_at"] = to_iso(now() + 10min);
  set_paper(arguments);

  // One millisecond before the opening time, neither the answers nor the prompts are shown, and an
  // assessment is refused. Such an early look must not count as opening the assignment either.
  advance(10min - 1ms);
  EXPECT_THAT(page().body, AllOf(HasSubstr("答案暂未开放"), Not(HasSubstr("apple"))));
  EXPECT_THAT(read().dump(), AllOf(HasSubstr("not_open"), Not(HasSubstr("apple"))));
  EXPECT_EQ(submit(marks(1)).status, 409);
  EXPECT_EQ(count("dictation_assignments WHERE status = 'assigned'"), 1);

  // The opening time itself already counts as open.
  advance(1ms);
  EXPECT_THAT(page().body, HasSubstr("秘密apple"));
  EXPECT_EQ(read()["items"].size(), kWords.size());
  EXPECT_EQ(count("dictation_assignments WHERE status = 'opened'"), 1);
  // Once the answers have been open, they cannot be put back under a manual policy.
  EXPECT_EQ(
      rpc(linked_teacher, "set_dictation_answer_policy", paper_with({{"p_answer_policy", "manual"}})).status,
      409);
}

TEST_F(Dictation, ThePageShowsTextsAsTextAndOnlyToALiveToken) {
  auto arguments = request();
  // Puts the markup in three places that the page prints: the title, a prompt and an answer.
  arguments["p_title"] = arguments["p_items"][0]["prompt_text"] = arguments["p_items"][1]["answer_text"] =
      "<script>";
  arguments["p_token_expires_at"] = to_iso(now() + 1min);
  set_paper(arguments);
  EXPECT_THAT(page().body, AllOf(HasSubstr("&lt;script&gt;"), Not(HasSubstr("<script"))));
  // The token in the link is not what the table holds, so reading the table does not give a
  // working link.
  EXPECT_EQ(count("dictation_access_tokens WHERE token_hash = '" + token_ + "'"), 0);
  for (const auto& guess : {std::string(), token_.substr(1), std::string(64, '0')}) {
    EXPECT_EQ(get(nobody, kPage + guess).status, 404);
  }

  // The token is already dead at the very moment of its expiry.
  advance(1min);
  EXPECT_EQ(page().status, 404);
  // Puts the clock back to before the expiry, so that the next 404 can come only from the
  // revocation.
  advance(-1min);
  rpc(linked_teacher, "revoke_dictation_access_token", paper_);
  EXPECT_EQ(page().status, 404);
  EXPECT_EQ(read()["status"], "open") << "the assignment outlives the code";
}

TEST_F(Dictation, AFaultyPaperIsRefusedWhole) {
  // The entry belongs to another user's book. It is tried below both as an entry and as a word id.
  const auto foreign_entry = create_wordbook(*this, other_user).items[1]["user_entry_id"];
  const auto good = request()["p_items"][0];
  // Each change spoils one thing in a fitting request. 501 items are one too many, a manual policy
  // is for teachers only, and a scheduled opening must lie in the future, so the present moment is
  // refused.
  const std::vector<std::pair<Who, Json>> cases = {
      {owner, {{"p_items", Json::array_t(501, good)}}},
      {owner, {{"p_items", Json::array()}}},
      {owner, {{"p_items", {good, item("user_entry_id", foreign_entry, "zorblat")}}}},
      {owner, {{"p_items", {good, item("word_id", foreign_entry, "zorblat")}}}},
      {owner, {{"p_title", " "}}},
      {owner, {{"p_answer_policy", "manual"}}},
      {linked_teacher, {{"p_answer_policy", "scheduled"}, {"p_scheduled_open_at", to_iso(now())}}},
  };
  for (const auto& [who, change] : cases) {
    auto arguments = request();
    arguments.update(change);
    EXPECT_THAT(rpc(who, "create_dictation_package", arguments).status, ::testing::AnyOf(400, 403)) << change;
  }
  // Two of the cases begin with a good item, so this also shows that no part of a refused paper is
  // kept.
  EXPECT_EQ(count("dictation_papers"), 0);

  auto largest = request();
  // Exactly 500 items are accepted, even though they all repeat the same word.
  largest["p_items"] = Json::array_t(500, good);
  EXPECT_EQ(rpc(owner, "create_dictation_package", largest).status, 200);
}

TEST_F(Dictation, AWrongWordBecomesWeakOnceEvenOnADeviceWhoseClockRunsAhead) {
  // The stored progress is stamped an hour ahead of the server. The assessment must still take
  // effect, and leave a stamp later than this one.
  const auto ahead = to_iso(now() + 1h);
  upsert(owner, "user_word_progress",
         {{"user_id", "{owner}"},
          {"word_id", word_id("apple")},
          {"mastery_stage", "mastered"},
          {"review_stage", 5},
          {"review_correct_streak", 4},
          {"wrong_count", 1},
          {"client_state_updated_at", ahead}});
  set_paper(request());
  auto incomplete = marks(1);
  // Item 8 becomes a copy of item 7. The number of marks is still right, but the eighth question
  // has none, and the message names it.
  incomplete["p_items"][7] = incomplete["p_items"][6];
  EXPECT_THAT(submit(incomplete).body, HasSubstr("请完成第 8 题自评"));
  // Skipping is not final: the submission that follows is still accepted.
  EXPECT_EQ(rpc(owner, "skip_dictation_self_assessment", paper_).status, 200);

  const auto result = submit(marks(1)).json;
  EXPECT_EQ(result["score_percent"], 87.5);
  // The same marks sent again return the first result, while different marks are refused. The
  // counts below show that the repeat added no second mistake.
  EXPECT_EQ(submit(marks(1)).json, result);
  EXPECT_EQ(submit(marks(2)).status, 409);
  EXPECT_EQ(rpc(owner, "skip_dictation_self_assessment", paper_).status, 409);

  // Only the wrong word has progress; the seven correct ones create no rows.
  EXPECT_EQ(count("user_word_progress"), 1);
  EXPECT_EQ(
      count("user_word_progress WHERE weakness_score = 3 AND wrong_count = 2 AND review_correct_streak = 0 "
            "AND mastery_stage = 'consolidating' AND review_stage = 5 AND client_state_updated_at > '" +
            ahead + "'"),
      1);
  const auto items = read()["items"];
  EXPECT_EQ(items[0]["error_type"], "spelling");
  EXPECT_EQ(items[1]["self_correct"], true);

  rpc(linked_teacher, "cancel_dictation_assignment", {{"p_assignment_id", assignment_id_}});
  EXPECT_EQ(read(), Json({{"status", "invalid"}}));
  // Assigning a cancelled paper again brings back the finished assignment, not a new one to be
  // done over.
  EXPECT_EQ(assign().json["assignments"][0]["status"], "completed");
}

TEST_F(Dictation, EntriesOfABookThatWasNeverAssignedBecomeWeakAndReadable) {
  const auto book = create_wordbook(*this, linked_teacher);
  const auto own_entry = book.items[1]["user_entry_id"];
  auto arguments = request();
  // The first entry matches a dictionary word and the second matches none, so their mistakes are
  // recorded in two different tables, as checked below.
  arguments["p_items"] = {item("user_entry_id", book.items[0]["user_entry_id"], "apple"),
                          item("user_entry_id", own_entry, "zorblat")};
  set_paper(arguments);
  ASSERT_EQ(submit(marks(2)).status, 200);

  EXPECT_EQ(count("user_word_progress WHERE word_key = 'apple' AND weakness_score = 3"), 1);
  EXPECT_EQ(count("user_unmatched_word_progress WHERE weakness_score = 3"), 1);
  // The book was never assigned to the owner, yet its entry can be read, because the mistake made
  // it something to learn.
  EXPECT_THAT(rpc(owner, "get_unmatched_learning_items", {{"p_entry_ids", {own_entry}}}).body,
              HasSubstr("zorblat"));

  // Deleting the teacher's book also reaches the owner's history, as the owner has progress on its
  // entries.
  send(linked_teacher, "POST", "/v1/user-wordbooks/" + book.id + "/delete", Json::object());
  EXPECT_EQ(count("learning_history_resets WHERE user_id = '{owner}'"), 1);
}

TEST_F(Dictation, AWithdrawnPaperStandsApartAndIsNotHandedOutAgain) {
  const auto book = create_wordbook(*this, linked_teacher);
  auto arguments = request();
  arguments["p_items"] = {item("user_entry_id", book.items[0]["user_entry_id"], "apple")};
  // Ties the paper to the book, so that archiving the book affects the paper.
  arguments["p_source_revision_id"] = book.revision_id;
  set_paper(arguments);
  const auto standing = [&] {
    return rpc(linked_teacher, "get_teacher_content_dashboard").json["papers"][0]["status"];
  };
  const auto archive = [&](bool archived) {
    rpc(linked_teacher, "set_user_wordbook_archived", {{"p_wordbook_id", book.id}, {"p_archived", archived}});
  };
  EXPECT_EQ(standing(), "active");

  archive(true);
  EXPECT_EQ(standing(), "archived");
  EXPECT_THAT(assign().body, HasSubstr("试卷所属词书已归档，不能再布置"));
  archive(false);
  EXPECT_EQ(standing(), "active");

  // Revoking is final and outranks archiving: the status stays revoked while the book is archived,
  // and does not return to active when the book is restored.
  rpc(linked_teacher, "revoke_dictation_access_token", paper_);
  archive(true);
  EXPECT_EQ(standing(), "revoked");
  archive(false);
  EXPECT_EQ(standing(), "revoked");
  const auto again = assign();
  EXPECT_EQ(again.status, 409);
  EXPECT_THAT(again.body, HasSubstr("试卷已撤销，不能再布置"));
  EXPECT_EQ(read()["status"], "open") << "what was assigned stays readable";
}

TEST_F(Dictation, Access) {
  // A manual policy keeps the answers closed until the teacher opens them. The three tables below
  // follow that order: closed, opened and revoked.
  set_paper(request("manual"));
  const auto paper_id = paper_["p_paper_id"].get<std::string>();
  const std::set<Who> everyone(kEveryone.begin(), kEveryone.end());
  // The student is a parameter because the same call is allowed for the linked student and refused
  // to everybody for one who is not linked.
  const auto assigning = [&](const char* student) {
    return paper_with({{"p_student_ids", {student}}, {"p_due_at", to_iso(now() + 1h)}});
  };
  expect_access(
      *this,
      {
          {"POST", kRpc + "create_dictation_package", request(), kSignedIn},
          {"POST", kRpc + "create_dictation_package", request("manual"), kTeachers},
          {"GET", "/rest/v1/dictation_papers", {}, {owner, linked_teacher}, paper_id},
          {"GET", "/rest/v1/dictation_assignments", {}, kOwnerAndSupervisors, paper_id},
          {"GET", "/rest/v1/dictation_paper_items", {}, {}, "秘密"},
          {"GET", kPage + token_, {}, {}, "秘密"},
          {"POST", kRpc + "resolve_dictation_access_for_assessment", {{"p_token", token_}}, {}, "秘密"},
          {"PATCH", "/rest/v1/dictation_papers?id=eq." + paper_id, {{"opened_at", to_iso(now())}}, {}},
          {"POST", kRpc + "assign_dictation_paper", assigning("{owner}"), {linked_teacher}},
          {"POST", kRpc + "assign_dictation_paper", assigning("{other_user}"), {}},
          {"POST",
           kRpc + "cancel_dictation_assignment",
           {{"p_assignment_id", assignment_id_}},
           {linked_teacher}},
          {"POST",
           kRpc + "set_dictation_answer_policy",
           paper_with({{"p_answer_policy", "immediate"}}),
           {linked_teacher}},
          {"POST", kRpc + "open_dictation_answers", paper_, {linked_teacher}},
          {"POST", kRpc + "revoke_dictation_access_token", paper_, {linked_teacher}},
          {"POST", kRpc + "delete_dictation_paper", paper_, {linked_teacher}},
      });

  rpc(linked_teacher, "open_dictation_answers", paper_);
  read();
  // With the answers open, the page serves anyone who has the token, even without signing in,
  // whereas resolving the token by a call needs a signed-in user. Assessing stays with the owner.
  expect_access(*this, {
                           {"GET", kPage + token_, {}, everyone, "秘密"},
                           {"GET", kPage + std::string(64, 'a'), {}, {}, "周测"},
                           {"POST",
                            kRpc + "resolve_dictation_access_for_assessment",
                            {{"p_token", token_}},
                            kSignedIn,
                            "秘密"},
                           {"POST", kRpc + "read_assigned_dictation_for_assessment", paper_, {owner}, "秘密"},
                           {"POST", kRpc + "submit_dictation_self_assessment", marks(1), {owner}},
                           {"POST", kRpc + "skip_dictation_self_assessment", paper_, {owner}},
                       });

  rpc(linked_teacher, "revoke_dictation_access_token", paper_);
  // Looks for the title and not the answer prefix, as a revoked token must not reveal even which
  // paper it belonged to.
  expect_access(
      *this,
      {
          {"GET", kPage + token_, {}, {}, "周测"},
          {"POST", kRpc + "resolve_dictation_access_for_assessment", {{"p_token", token_}}, {}, "周测"},
      });
}

TEST_F(Dictation, TheExportPolicyIsTheAdministratorsAndEveryExportPageReadsIt) {
  const Json policy = {{"p_allow_all_books", false}, {"p_allowed_book_keys", {"word:cet4", "phrase:daily"}}};
  // Saved before the table is checked, so that its rows can look for one of these keys in the
  // replies.
  ASSERT_EQ(rpc(admin, "admin_save_dictation_export_policy", policy).status, 200);
  expect_access(*this, {
                           {"POST", kRpc + "get_dictation_export_policy", {}, kSignedIn, "phrase:daily"},
                           {"POST", kRpc + "admin_get_dictation_export_policy", {}, {admin}, "phrase:daily"},
                           {"POST",
                            kRpc + "admin_save_dictation_export_policy",
                            {{"p_allow_all_books", true}, {"p_allowed_book_keys", Json::array()}},
                            {admin}},
                       });
}

TEST_F(Dictation, AnExportPolicyIsStoredAsOneChoiceOrRefusedWhole) {
  const auto read = [&] { return rpc(owner, "get_dictation_export_policy").json; };
  // Before anything is saved, all books are allowed.
  EXPECT_EQ(read()["allow_all_books"], true);

  const auto save = [&](bool allow_all, const Json& keys) {
    return rpc(admin, "admin_save_dictation_export_policy",
               {{"p_allow_all_books", allow_all}, {"p_allowed_book_keys", keys}});
  };
  const auto saved = save(false, {"word:gaokao", "word:cet4", "word:gaokao"});
  ASSERT_EQ(saved.status, 200) << saved.body;
  // The stored keys are sorted and without repeats: three keys were sent, one of them twice, and
  // two remain.
  EXPECT_EQ(saved.json["allowed_book_keys"], Json({"word:cet4", "word:gaokao"}));

  // An empty list is refused when not all books are allowed, since nothing would be left to
  // export. Malformed keys are refused even when all books are allowed and the list would not
  // matter.
  for (const auto& [allow_all, keys] : std::vector<std::pair<bool, Json>>{
           {false, Json::array()}, {true, {"cet4"}}, {true, {"word:cet4;DROP"}}, {true, "word:cet4"}}) {
    EXPECT_EQ(save(allow_all, keys).status, 400) << keys;
  }
  // Some of the refused requests asked for all books, so both the keys and the flag are checked to
  // be those saved before.
  EXPECT_EQ(read()["allowed_book_keys"], Json({"word:cet4", "word:gaokao"}));
  EXPECT_EQ(read()["allow_all_books"], false);
}

}  // namespace
}  // namespace lumaquill::services
