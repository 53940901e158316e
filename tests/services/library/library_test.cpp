/*
 * Checks a user's own library over the /v1 routes: favourites, books, notes, settings, feedback,
 * practice state and documents. Request bodies get an operation id when they are built, so sending
 * one Json value twice is a retry, while building it again is a new operation. The fixture creates
 * an uploaded wordbook and a named book before a test body runs. write() expects success and
 * returns the reply, refusal() returns the error code, and keys() walks a paged list.
 */
#include "services/library/books.hpp"
#include "services/support/access_table.hpp"
#include "services/support/wordbooks.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

using enum Who;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kBook = "0b000000-0000-4000-8000-000000000001";
// Fixed rather than random, because the legacy and administrator requests have to name the report.
const std::string kReport = "0f000000-0000-4000-8000-000000000001";
const std::string kBookPath = "/v1/wordbooks/" + kBook;
constexpr auto kMembership = "/v1/favorites/membership";
constexpr auto kNote = "/v1/notes/item";

// emplace leaves an existing operation_id alone, which is how report() keeps its fixed one. The
// body is a copy, so the caller's value gets no id.
Json operation(Json body) {
  body.emplace("operation_id", random_uuid());
  return body;
}

Json about(const std::string& word, Json body) {
  body.update({{"content_type", "word"}, {"target_key", word}});
  return operation(std::move(body));
}

Json addition(const std::string& word, const std::string& book = kBook) {
  return about(word, {{"action", "add"}, {"book_id", book}});
}

// The operation id doubles as the report's id: the administrator's path ends with it.
Json report() {
  return about("misspelt",
               {{"operation_id", kReport}, {"feedback_type", "other"}, {"word_snapshot", Json::object()}});
}

class Library : public ServicesTest {
 protected:
  const SavedWordbook wordbook = create_wordbook(*this, owner);
  // Must stay below wordbook, since members are initialised in order of declaration and this one
  // reads the revision id.
  const std::string document_path = "/v1/rich/" + wordbook.revision_id;

  // Other tests count on this book existing, and on its name being taken.
  Library() { write("POST", "/v1/wordbooks", operation({{"id", kBook}, {"name", "阅读"}})); }

  // Uses EXPECT because ASSERT needs a function that returns void. After a failure the test goes
  // on with whatever the reply held.
  Json write(const std::string& method, const std::string& path, const Json& body) {
    const auto reply = send(owner, method, path, body);
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.body;
    return reply.json;
  }

  // An accepted request has no error field and yields null, so the comparison in the test fails.
  Json refusal(const std::string& method, const std::string& path, const Json& body) {
    return send(owner, method, path, body).json["error"];
  }

  /// The keys of a list, read two at a time.
  std::vector<std::string> keys(const std::string& list) {
    std::vector<std::string> found;
    // Starts with an empty cursor and stops at the page whose cursor is null. The list has to end
    // in ? or &, because the paging parameters are appended to it. at() throws if a field is
    // missing, so an error reply ends the test instead of looping.
    for (Json cursor = ""; !cursor.is_null();) {
      const auto page = get(owner, list + "limit=2&cursor=" + cursor.get<std::string>()).json;
      for (const auto& item : page.at("items")) found.push_back(item["target_key"]);
      cursor = page.at("cursor");
    }
    return found;
  }

  // Worked out from the owner's id, so no request is needed to learn it.
  std::string system_book() { return library::system_book_id(id(owner)); }
};

TEST_F(Library, IsPrivateEvenFromTeachersAndAdministrators) {
  write("PUT", kMembership, addition("apple"));
  write("PUT", kNote, about("apple", {{"text", "my note"}}));
  // Saving on revision 0 leaves the state at revision 1, the one the later practice row in the
  // table is based on.
  write("PUT", kBookPath + "/practice", operation({{"state", {{"phase", "QUESTION"}}}, {"revision", 0}}));
  write("PATCH", "/v1/settings", operation({{"rich_wordbook_prompt", "my prompt"}}));
  write("PUT", document_path, operation({{"document", {{"title", "my document"}}}}));
  write("POST", "/v1/feedback", report());

  // The last column is text that a permitted reader must find. The notes table itself is closed to
  // everyone over REST, its owner included, so notes are reached through /v1. Old feedback depends
  // on the admin flag: without it the reporter is served, with it the administrator.
  expect_access(
      *this,
      {
          {"GET", "/v1/favorites", {}, {owner}, "apple"},
          {"GET", "/v1/wordbooks", {}, {owner}, "阅读"},
          {"GET", kBookPath + "/practice", {}, {owner}, "QUESTION"},
          {"GET", "/v1/notes", {}, {owner}, "my note"},
          {"GET", "/v1/notes/item?content_type=word&target_key=apple", {}, {owner}, "my note"},
          {"GET", "/v1/settings", {}, {owner}, "my prompt"},
          {"GET", document_path, {}, {owner}, "my document"},
          {"GET", "/v1/feedback", {}, {owner}, "misspelt"},
          {"GET", "/v1/admin/feedback", {}, {admin}, "misspelt"},
          {"GET", "/rest/v1/library_notes", {}, {}, "my note"},
          {"POST", "/v1/legacy-feedback", {{"ids", {kReport}}}, {owner}, "misspelt"},
          {"POST", "/v1/legacy-feedback", {{"ids", {kReport}}, {"admin", true}}, {admin}, "misspelt"},
          {"PUT", kMembership, addition("pear"), {owner}},
          {"PUT", "/v1/wordbooks/default", operation({{"book_id", kBook}}), {owner}},
          {"PATCH", kBookPath, operation({{"name", "写作"}}), {owner}},
          {"PATCH", kBookPath, operation({{"deleted", true}}), {owner}},
          {"PUT", kBookPath + "/practice", operation({{"revision", 1}}), {owner}},
          {"PATCH", "/v1/admin/feedback/{owner}/" + kReport, operation({{"status", "resolved"}}), {admin}},
      });
}

TEST_F(Library, ARepeatedWriteDoesNotUndoALaterOne) {
  struct Case {
    std::string method, path;
    Json first, later;
  };
  const auto prompt = [](const char* text) { return operation({{"rich_wordbook_prompt", text}}); };
  const auto document = [](int number) { return operation({{"document", {{"number", number}}}}); };
  // In these pairs the second write overrides the first, for example the name 一 and then 二.
  for (const auto& [method, path, first, later] : std::vector<Case>{
           {"PUT", kMembership, addition("apple"), about("apple", {{"action", "remove_all"}})},
           {"PATCH", kBookPath, operation({{"name", "一"}}), operation({{"name", "二"}})},
           {"PUT", "/v1/wordbooks/default", operation({{"book_id", kBook}}),
            operation({{"book_id", system_book()}})},
           {"PATCH", "/v1/settings", prompt("first"), prompt("later")},
           {"PUT", document_path, document(1), document(2)},
       }) {
    // The first two replies must differ, or the last check would prove nothing. The repeated first
    // write then answers with the current state, 二 in the renaming case, and not with its own
    // earlier reply.
    const auto earlier = write(method, path, first);
    const auto current = write(method, path, later);
    EXPECT_NE(earlier, current) << path;
    EXPECT_EQ(write(method, path, first), current) << path;
  }
}

TEST_F(Library, ChoosingABookMovesAWordOutOfTheDefaultAndKeepsItsDetails) {
  auto starred = addition("apple", system_book());
  starred["meaning_zh"] = "苹果";
  write("PUT", kMembership, starred);
  // This body has no meaning_zh, so the value found afterwards must come from the stored
  // favourite. remove_default takes the word out of the system book in the same write.
  auto moved = addition("apple");
  moved["remove_default"] = true;
  const auto item = write("PUT", kMembership, moved)["item"];
  EXPECT_THAT(item["books"], ElementsAre(kBook));
  EXPECT_EQ(item["meaning_zh"], "苹果");
}

TEST_F(Library, DeletingTheDefaultBookLeavesTombstonesAndTheSystemBook) {
  // The book becomes the default and receives a word before it is deleted, so both the fallback
  // and the left-over favourite can be seen.
  write("PUT", "/v1/wordbooks/default", operation({{"book_id", kBook}}));
  write("PUT", kMembership, addition("apple"));
  write("PATCH", kBookPath, operation({{"deleted", true}}));

  EXPECT_EQ(get(owner, "/v1/wordbooks").json["default_book_id"], system_book());
  // The word stays in the list, marked as no longer a favourite, instead of vanishing.
  EXPECT_EQ(get(owner, "/v1/favorites").json["items"][0]["is_favorite"], false);
  EXPECT_EQ(refusal("PUT", kMembership, addition("pear")), "INVALID_BOOK");
  EXPECT_THAT(keys("/v1/favorites?"), ElementsAre("apple"));
}

TEST_F(Library, RefusesBadInputAndWritesNothing) {
  // The fixture has already written through the API, so the final count is compared with this one
  // and not with zero.
  const auto receipts = count("library_operations");
  // The spaces around the name do not make it a different one.
  EXPECT_EQ(refusal("POST", "/v1/wordbooks", operation({{"id", random_uuid()}, {"name", " 阅读 "}})),
            "BOOK_EXISTS");
  EXPECT_EQ(refusal("POST", "/v1/wordbooks", operation({{"id", kBook}, {"name", "别的"}})), "INVALID_ID");
  EXPECT_EQ(refusal("PATCH", "/v1/wordbooks/" + system_book(), operation({{"deleted", true}})),
            "SYSTEM_BOOK");
  EXPECT_EQ(refusal("PUT", kMembership, about("apple", {{"action", "toggle"}})), "INVALID_REQUEST");
  EXPECT_EQ(refusal("PUT", kNote, about("apple", {{"text", std::string(1001, 'x')}})), "INVALID_REQUEST");
  EXPECT_EQ(refusal("PATCH", "/v1/settings", {{"rich_wordbook_prompt", "no operation id"}}),
            "INVALID_REQUEST");
  // The cursor reads as a number in exponent form but is still refused.
  EXPECT_EQ(refusal("GET", "/v1/favorites?cursor=1e9", nullptr), "INVALID_REQUEST");
  // An unfinished brace cannot be built as a Json value, so it goes out as raw bytes.
  EXPECT_EQ(send_bytes(owner, "PUT", kNote, "{").status, 400);
  EXPECT_EQ(get(nobody, "/v1/notes").json["error"], "UNAUTHORIZED");
  EXPECT_EQ(count("library_operations"), receipts);
  EXPECT_EQ(count("library_favorites"), 0);
}

TEST_F(Library, ANoteIsSavedOnlyOnTheVersionThatWasEdited) {
  const auto first = about("apple", {{"text", "one"}});
  // The version of a note is the operation id of the write that stored it, which is why
  // base_version further down takes the id of first. A plain retry gives the same reply.
  const auto saved = write("PUT", kNote, first);
  EXPECT_EQ(write("PUT", kNote, first), saved);

  // No base_version while a note exists counts as a conflict, and the reply carries the stored
  // text so that the client can compare.
  const auto stale = send(owner, "PUT", kNote, about("apple", {{"text", "other"}})).json;
  EXPECT_EQ(stale["error"], "NOTE_VERSION_CONFLICT");
  EXPECT_EQ(stale["remote"]["text"], "one");

  write("PUT", kNote, about("apple", {{"text", "two"}, {"base_version", first["operation_id"]}}));
  // Once a newer text is stored, the old operation is refused outright, unlike the repeated writes
  // above that return the current state.
  EXPECT_EQ(refusal("PUT", kNote, first), "NOTE_OPERATION_SUPERSEDED");
}

TEST_F(Library, NotesAreListedNewestFirstAndSearchedLiterally) {
  // The blank note b is saved but not listed. Three remaining notes at two a page also take the
  // listing past its first page.
  for (const auto& [word, text] :
       {std::pair{"a", "100% Sure"}, {"b", "  "}, {"c", "水果"}, {"d", "ＳＵＲＥ"}}) {
    write("PUT", kNote, about(word, {{"text", text}}));
  }
  EXPECT_THAT(keys("/v1/notes?"), ElementsAre("d", "c", "a"));
  // Case and full-width letters are folded, so sure finds both 100% Sure and ＳＵＲＥ. The underscore,
  // a wildcard in SQL LIKE, matches nothing here because it is taken literally.
  EXPECT_THAT(keys("/v1/notes?q=sure&"), ElementsAre("d", "a"));
  EXPECT_THAT(keys("/v1/notes?q=_&"), IsEmpty());
}

TEST_F(Library, APracticeSaveFollowsTheStoredRevision) {
  const auto path = kBookPath + "/practice";
  const auto first = operation({{"state", {{"step", 1}}}, {"revision", 0}});
  EXPECT_EQ(write("PUT", path, first)["revision"], 1);
  // A retry returns revision 1 again instead of moving to 2. After the next save the same body is
  // based on an outdated revision and is refused.
  EXPECT_EQ(write("PUT", path, first)["revision"], 1);
  EXPECT_EQ(write("PUT", path, operation({{"state", {{"step", 2}}}, {"revision", 1}}))["revision"], 2);
  EXPECT_EQ(refusal("PUT", path, first), "PRACTICE_CONFLICT");
}

TEST_F(Library, AReporterCannotSetWhatTheAdministratorDecides) {
  auto forged = report();
  // Both fields are overwritten by the server: the status starts as pending and the user is the
  // one who sent it.
  forged.update({{"status", "resolved"}, {"user_id", id(admin)}});
  const auto item = write("POST", "/v1/feedback", forged)["item"];
  EXPECT_EQ(item["status"], "pending");
  EXPECT_EQ(item["user_id"], id(owner));
}

TEST_F(Library, ADeletedWordbookLosesItsDocumentsAndTakesNoMore) {
  const auto deletion = "/v1/user-wordbooks/" + wordbook.id + "/delete";
  // A function, not a value, so that each upload has a new operation id and the refusal after the
  // deletion is not a matter of a repeated one.
  const auto upload = [] { return operation({{"document", {{"title", "words"}}}}); };
  write("PUT", document_path, upload());
  write("PUT", document_path + "/items/" + random_uuid(), upload());

  write("POST", deletion, Json::object());
  EXPECT_EQ(count("library_documents") + count("user_wordbooks"), 0);
  EXPECT_EQ(refusal("PUT", document_path, upload()), "NOT_FOUND");
  // Deleting again still succeeds and names the revision, so a client that lost the first reply
  // can finish. For another user, even an administrator, the book does not exist.
  EXPECT_THAT(write("POST", deletion, Json::object())["revision_ids"], ElementsAre(wordbook.revision_id));
  EXPECT_EQ(send(admin, "POST", deletion, Json::object()).status, 404);
}

}  // namespace
}  // namespace lumaquill::services
