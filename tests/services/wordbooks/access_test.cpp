/*
 * Checks who may read, change and share a wordbook by running tables of requests through
 * expect_access. Each row pairs a request with the set of callers it should work for, and some
 * rows add a text that identifies the expected answer. reads_of and changes_of build the rows for
 * one saved book, so a test can repeat them at each stage of the book's life with different sets.
 * The rich document has to be uploaded before the reads, because the last read row looks for its
 * title.
 */
#include "services/support/access_table.hpp"
#include "services/support/wordbooks.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

using enum Who;
using WordbookAccess = ServicesTest;

const std::string kRpc = "/rest/v1/rpc/";

// Each call draws a new operation_id, so two uploads never share one. The title is the text that
// the /v1/rich row of reads_of looks for.
Json upload() {
  return {{"operation_id", random_uuid()}, {"document", {{"title", "complete entries"}}}};
}

// Two sets are needed because knowing of a book and opening it are separate rights. The first four
// rows cover the book's records and its unmatched entry, the last two its contents. After a
// cancelled assignment the learner is still in know_of_it but no longer in open_it.
std::vector<AccessRow> reads_of(const SavedWordbook& book, const std::set<Who>& know_of_it,
                                const std::set<Who>& open_it) {
  // The second item has to be one without an official match, since the
  // get_unmatched_learning_items row expects its entry back as "zorblat".
  const auto entry_id = book.items[1]["user_entry_id"].get<std::string>();
  return {
      {"GET", "/rest/v1/user_wordbooks", {}, know_of_it, book.id},
      {"GET", "/rest/v1/user_wordbook_revisions", {}, know_of_it, book.revision_id},
      {"GET", "/rest/v1/user_vocabulary_entries", {}, know_of_it, entry_id},
      {"POST", kRpc + "get_unmatched_learning_items", {{"p_entry_ids", {entry_id}}}, know_of_it, "zorblat"},
      {"POST", kRpc + "read_user_wordbook_page", {{"p_wordbook_id", book.id}}, open_it, "zorblat"},
      {"GET", "/v1/rich/" + book.revision_id, {}, open_it, "complete entries"},
  };
}

// The RPC and /v1 rows are meant for the author alone. The last two write straight to the tables
// and have an empty set, so not even the author may change a book that way.
std::vector<AccessRow> changes_of(const SavedWordbook& book, Who author) {
  const auto& item_id = book.items[0]["revision_item_id"];
  const Json correction = {
      {"p_revision_item_id", item_id}, {"p_display_text", "apples"}, {"p_meaning_zh", "苹果"}};
  return {
      {"POST", kRpc + "correct_user_wordbook_item", correction, {author}},
      {"POST",
       kRpc + "list_user_wordbook_item_corrections",
       {{"p_revision_item_id", item_id}},
       {author},
       "apple"},
      {"POST",
       kRpc + "set_user_wordbook_archived",
       {{"p_wordbook_id", book.id}, {"p_archived", true}},
       {author}},
      {"PUT", "/v1/rich/" + book.revision_id, upload(), {author}},
      {"POST", "/v1/user-wordbooks/" + book.id + "/delete", Json::object(), {author}},
      {"PATCH", "/rest/v1/user_wordbooks?id=eq." + book.id, {{"title", "别的"}}, {}},
      {"DELETE", "/rest/v1/user_wordbook_revisions?id=eq." + book.revision_id, {}, {}},
  };
}

// The rows of changes_of include archiving and deleting the book, yet the table after them still
// revises it against book.revision_id. The test therefore counts on expect_access leaving the book
// in place.
TEST_F(WordbookAccess, APersonalBookIsItsOwnersAlone) {
  const auto book = create_wordbook(*this, owner);
  send(owner, "PUT", "/v1/rich/" + book.revision_id, upload());
  auto request = wordbook_request(*this, {"pear"});
  request["p_wordbook_id"] = book.id;

  expect_access(*this, reads_of(book, {owner}, {owner}));
  expect_access(*this, changes_of(book, owner));
  // The empty sets show that teacher calls do not work on a personal book: nobody, its owner
  // included, can publish a teacher revision of it or assign it. The preview is open to anyone
  // signed in, as it matches the text "pear" and reveals nothing of the book.
  expect_access(*this,
                {
                    {"POST", kRpc + "create_member_personal_wordbook", {{"p_request", request}}, kSignedIn},
                    {"POST", kRpc + "create_and_publish_teacher_wordbook", request, kTeachers},
                    {"POST", kRpc + "publish_teacher_wordbook_revision", request, {}},
                    {"POST",
                     kRpc + "publish_personal_wordbook_revision",
                     {{"p_request", request}, {"p_expected_revision_id", book.revision_id}},
                     {owner}},
                    {"POST", kRpc + "assign_teacher_wordbook", assignment_request(book), {}},
                    {"POST", kRpc + "preview_user_vocabulary_matches", request, kSignedIn, "exact"},
                });
}

TEST_F(WordbookAccess, AnAssignmentOpensOneRevisionUntilItIsCancelled) {
  const auto book = create_wordbook(*this, linked_teacher);
  send(linked_teacher, "PUT", "/v1/rich/" + book.revision_id, upload());
  const auto assign = kRpc + "assign_teacher_wordbook";
  expect_access(*this, reads_of(book, {linked_teacher}, {linked_teacher}));
  // The same teacher and book fail once the request names other_user, so the right to assign
  // depends on the learner as well as on the author.
  expect_access(*this, {{"POST", assign, assignment_request(book), {linked_teacher}},
                        {"POST", assign, assignment_request(book, "{other_user}"), {}}});

  const auto assignment_id =
      send(linked_teacher, "POST", assign, assignment_request(book)).json["assignments"][0]["id"];
  const Json cancellation = {{"p_assignment_id", assignment_id}};
  auto revision = wordbook_request(*this, {"unassigned"});
  revision["p_wordbook_id"] = book.id;
  // The assignment adds owner to both read sets, while the changes stay with the teacher.
  expect_access(*this, reads_of(book, {linked_teacher, owner}, {linked_teacher, owner}));
  expect_access(*this, changes_of(book, linked_teacher));
  expect_access(*this, {{"GET", "/rest/v1/user_wordbook_assignments", {}, kOwnerAndSupervisors, book.id},
                        {"POST", kRpc + "cancel_teacher_wordbook_assignment", cancellation, {linked_teacher}},
                        {"POST", kRpc + "publish_teacher_wordbook_revision", revision, {linked_teacher}}});

  // Cancelling takes back the contents but not the knowledge of the book: owner stays in the first
  // set and leaves the second.
  rpc(linked_teacher, "cancel_teacher_wordbook_assignment", cancellation);
  expect_access(*this, reads_of(book, {linked_teacher, owner}, {linked_teacher}));

  // Assigning again after a cancellation brings back the same assignment id instead of making a
  // second one.
  EXPECT_EQ(send(linked_teacher, "POST", assign, assignment_request(book)).json["assignments"][0]["id"],
            assignment_id);
  // Publishing after the assignment does not move the learner on. Without p_revision_id the
  // teacher gets the new "unassigned" text and owner is refused, while naming the assigned
  // revision still gives both of them "zorblat".
  rpc(linked_teacher, "publish_teacher_wordbook_revision", revision);
  expect_access(*this, {{"POST",
                         kRpc + "read_user_wordbook_page",
                         {{"p_wordbook_id", book.id}},
                         {linked_teacher},
                         "unassigned"},
                        {"POST",
                         kRpc + "read_user_wordbook_page",
                         {{"p_wordbook_id", book.id}, {"p_revision_id", book.revision_id}},
                         {linked_teacher, owner},
                         "zorblat"}});
}

}  // namespace
}  // namespace lumaquill::services
