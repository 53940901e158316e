/*
 * Checks the tools that read and write wordbooks and notes, by comparing what a tool answers with
 * what the owner sees through the rpc and `/v1` interfaces. Two keys with equal scopes, one of the
 * owner and one of the admin, separate refusals over ownership from refusals over scope. Writes
 * carry an operation id, which makes a resent request a repeat, and an expected revision or
 * version, which catches stale edits.
 */
#include "services/remote_tools/fixture.hpp"
#include "services/support/wordbooks.hpp"

namespace lumaquill::services {
namespace {

class RemoteRecords : public RemoteToolsTest {
 protected:
  static Json words(const std::vector<std::string>& texts) {
    auto items = Json::array();
    for (const auto& text : texts) items.push_back({{"word", text}, {"meaning", "释义"}});
    return items;
  }

  // Every call draws a new operation id, so two additions to the same book are two operations. To
  // test a repeat, keep the returned request and send it again.
  static Json addition(const SavedWordbook& book) {
    return {{"wordbookId", book.id},
            {"expectedRevisionId", book.revision_id},
            {"items", words({"Apple", "river"})},
            {"operationId", random_uuid()}};
  }

  Json items_of(const Json& wordbook_id) {
    return rpc(Who::owner, "read_user_wordbook_page", {{"p_wordbook_id", wordbook_id}}).json["items"];
  }

  // Must stay above the two keys: members are initialised in the order of their declaration, and
  // both keys read this list.
  const std::vector<std::string> scopes = {"wordbooks:read", "wordbooks:write", "notes:read", "notes:write"};
  const Key key = create_key(Who::owner, scopes);
  const Key stranger = create_key(Who::admin, scopes);
};

TEST_F(RemoteRecords, ABookIsCreatedOnceAndMatchedToTheLexicon) {
  // `zorblat` and `Zorblat` differ only in case and become one entry, so three items go in and two
  // come out.
  const Json request = {{"title", "论文生词"},
                        {"items", words({"apples", "zorblat", "Zorblat"})},
                        {"operationId", random_uuid()}};
  const auto saved = use(key, "create_wordbook", request);
  // The same operation id gives the first answer again, and the list below still holds a single
  // book.
  EXPECT_EQ(use(key, "create_wordbook", request), saved);
  EXPECT_EQ(use(key, "list_wordbooks")["wordbooks"].size(), 1);
  // The entry is linked to the lexicon's `apple`, while `get_wordbook` still returns the word as
  // it was sent, `apples`.
  EXPECT_EQ(items_of(saved["wordbookId"])[0]["official_key"], "apple");

  const Json book = {{"wordbookId", saved["wordbookId"]}};
  EXPECT_EQ(use(key, "get_wordbook", book)["items"], words({"apples", "zorblat"}));
  EXPECT_EQ(use(stranger, "get_wordbook", book)["code"], "NOT_FOUND");
  EXPECT_EQ(use(stranger, "list_wordbooks")["wordbooks"].size(), 0);
}

TEST_F(RemoteRecords, AddedWordsLeaveTheEntriesThatProgressHangsOn) {
  const auto book = create_wordbook(*this, Who::owner);
  const auto request = addition(book);
  EXPECT_EQ(use(stranger, "add_wordbook_words", request)["code"], "NOT_FOUND");
  const auto saved = use(key, "add_wordbook_words", request);
  // The repeat succeeds although its expected revision is no longer the current one, because its
  // operation id is known. The next call names that same old revision under a new id and gets the
  // conflict.
  EXPECT_EQ(use(key, "add_wordbook_words", request), saved);
  EXPECT_EQ(use(key, "add_wordbook_words", addition(book))["code"], "REVISION_CONFLICT");

  const auto items = items_of(book.id);
  ASSERT_EQ(items.size(), 3);
  // Items 0 and 1 were in the book before the addition. Their ids must survive the new revision,
  // or progress stored against them would lose its entry.
  for (const auto index : {0U, 1U}) {
    for (const auto* column : {"user_entry_id", "studied_word_id", "meaning_zh"}) {
      EXPECT_EQ(items[index][column], book.items[index][column]);
    }
  }
}

TEST_F(RemoteRecords, ABookWithStudyMaterialIsNotRevised) {
  const auto book = create_wordbook(*this, Who::owner);
  // Attaches a document to the current revision. The addition below names that very revision, so
  // its refusal is not a conflict of revisions.
  send(Who::owner, "PUT", "/v1/rich/" + book.revision_id,
       {{"operation_id", random_uuid()}, {"document", Json::object()}});
  EXPECT_EQ(use(key, "add_wordbook_words", addition(book))["code"], "WORDBOOK_NOT_EDITABLE");
}

TEST_F(RemoteRecords, NotesAreFiledWhereThePageLooksAndNeverOverwrittenBlindly) {
  const auto book = create_wordbook(*this, Who::owner);
  const auto save = [&](const Key& with, const std::string& word, const std::string& text,
                        const Json& version) {
    return use(
        with, "save_note",
        {{"word", word}, {"text", text}, {"expectedVersion", version}, {"operationId", random_uuid()}});
  };
  const auto phrase = db().row("SELECT display, phrase_key FROM phrases WHERE normalized = 'give up'");
  // A note's target depends on how its word resolves: `Apples` goes to the lexicon word `apple`,
  // `give up` to a phrase key, and `zorblat`, which the lexicon lacks, to the owner's own wordbook
  // entry. Reading through `/v1/notes/item` proves that the note lies where that interface looks.
  const std::map<std::string, std::string> targets = {
      {"Apples", "word&target_key=apple"},
      {"give up", "phrase&target_key=" + phrase["phrase_key"].get<std::string>()},
      {"zorblat", "unmatched&target_key=" + book.items[1]["user_entry_id"].get<std::string>()}};
  for (const auto& [word, target] : targets) {
    // A null expected version says that no note exists yet.
    save(key, word, "first " + word, nullptr);
    EXPECT_EQ(get(Who::owner, "/v1/notes/item?content_type=" + target).json["item"]["text"], "first " + word);
  }
  // `zorblat` resolves through the owner's entry, so for another person's key it is an unknown
  // word.
  EXPECT_EQ(save(stranger, "zorblat", "x", nullptr)["code"], "WORD_NOT_FOUND");

  // `apple` meets the note saved as `Apples`, so a null version conflicts. This key may write but
  // not read, so the refusal must not reveal the existing text, which starts with `first`.
  const auto conflict = save(create_key(Who::owner, {"notes:write"}), "apple", "blind", nullptr);
  EXPECT_EQ(conflict["code"], "NOTE_VERSION_CONFLICT");
  EXPECT_THAT(to_json_text(conflict), ::testing::Not(::testing::HasSubstr("first")));

  // The accepted way to overwrite: read the note, then send its version back.
  save(key, "apple", "second", use(key, "get_note", {{"word", "apple"}})["note"]["version"]);
  EXPECT_EQ(use(key, "list_notes", {{"query", "second"}})["notes"].size(), 1);
  EXPECT_EQ(use(stranger, "list_notes")["notes"].size(), 0);
}

}  // namespace
}  // namespace lumaquill::services
