/*
 * Searches a small installed pack and checks the order, score, number and form of the hits. The
 * fixture installs a pack whose extra SQL supplies the vocabulary, and search() unwraps the
 * result, so a test that expects a failure asks serving() instead. The last tests call the helpers
 * for normalising text, making typo keys and measuring edit distance directly, without a pack.
 */
#include <gmock/gmock.h>

#include "search_pack/support/packs.hpp"
#include "search_pack/typos.hpp"
#include "support/search_text.hpp"

namespace lumaquill::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Entry 1, "cat", comes from make_pack() with its own term, so the headword insert starts above 1.
// Delete keys and trigrams are listed by hand for the queries below. The raw string keeps the
// backslash in 'a\b' as it stands.
constexpr const char* kVocabulary = R"sql(
  WITH vocabulary (id, type, text, meaning, rank) AS (VALUES
    (2, 'word', 'cattle', '牛', 9), (3, 'word', 'catch', '抓', 9), (4, 'word', 'category', '类别', 2),
    (5, 'phrase', 'cat nap', '小睡', 1), (6, 'word', 'act', '行动', 5), (7, 'word', 'cut', '切', 5),
    (8, 'word', 'go', '去', 1), (9, 'word', 'elephant', '象', 1), (10, 'phrase', 'thank you', '谢谢', 1),
    (11, 'word', 'apple', 'n.苹果', 9), (12, 'word', 'cider', '苹果酒', 2), (13, 'phrase', 'apple pie', '苹果派', 1),
    (14, 'word', 'pomme', '苹果', 1), (15, 'phrase', 'big apple', '大苹果', 1), (16, 'word', 'tee', 't恤', 1),
    (17, 'word', '50%_off', '半价', 1), (18, 'word', '500-off', '减价', 1), (19, 'word', 'a\b', '斜线', 1),
    (20, 'word', 'antidisestablishmentarianism', '长词', 1), (21, 'word', 'tack', '钉', 1))
  INSERT INTO entries SELECT id, type, text, text, text, meaning, meaning, '', '', '', rank FROM vocabulary;
  WITH RECURSIVE numbers (n) AS (SELECT 100 UNION ALL SELECT n + 1 FROM numbers WHERE n < 139)
  INSERT INTO entries SELECT n, 'word', 'z' || n, 'z' || n, 'z' || n, '数', '数', '', '', '', n FROM numbers;

  INSERT INTO english_terms SELECT entry_id, entry_id, normalized_text, 'headword' FROM entries WHERE entry_id > 1;
  INSERT INTO english_terms VALUES (200, 8, 'went', 'lexical_alias'), (201, 10, 'thanks', 'lexical_alias');
  INSERT INTO chinese_terms VALUES ('苹果', 11);
  INSERT INTO english_deletes VALUES ('cat', 1), ('ct', 1), ('at', 6), ('ct', 7), ('ca', 21), ('elephat', 9), ('elphnt', 9);
  INSERT INTO english_trigrams VALUES ('you', 10), ('ism', 20);
)sql";

class SearchTest : public ::testing::Test {
 protected:
  SearchTest() { home_.put(kActive, make_pack("猫", kVocabulary)); }

  Json search(std::string_view query, std::optional<std::uint64_t> limit = std::nullopt) {
    return search_local_pack(home_.state, query, limit).value();
  }

  PackHome home_;
};

TEST_F(SearchTest, RanksExactPrefixAndMistypedMatches) {
  // An exact word scores 0, a prefix 10 and a mistyped match 70 plus 10 for each edit. For exact
  // and prefix matches a phrase adds 1 and an alias 2, so "thanks" gives 3. "tunk youu" is three
  // edits from "thank you" and gives 100; "tonc youu" is four away and finds nothing. "50_" finds
  // nothing because _ is taken literally.
  const std::pair<std::string, const char*> cases[] = {
      {" Ｃａｔ\n", "cat:0 category:10 catch:10 cattle:10 cat nap:11 act:80 cut:80 "},
      {"ca", "cat:10 category:10 catch:10 cattle:10 cat nap:11 "},
      {"went", "go:2 "},
      {"wen", "go:12 "},
      {"thanks", "thank you:3 "},
      {"THANK   YOU", "thank you:1 "},
      {"elephnat", "elephant:80 "},
      {"elaphent", "elephant:90 "},
      {"tahnck you", "thank you:90 "},
      {"tunk youu", "thank you:100 "},
      {"tonc youu", ""},
      {"antidisestablishmentarionism", "antidisestablishmentarianism:80 "},
      {"50%", "50%_off:10 "},
      {"50_", ""},
      {"a\\", "a\\b:10 "},
      {"苹果", "apple:20 pomme:30 cider:32 apple pie:33 big apple:41 "},
      {"T恤", "tee:30 "},
      {" \u3000\t", ""},
      {std::string(100'000, 'a'), ""},
  };
  for (const auto& [query, expected] : cases) {
    std::string ranking;
    for (const Json& hit : search(query)) {
      ranking +=
          fmt::format("{}:{} ", hit.at("display_text").get<std::string>(), hit.at("match_score").dump());
    }
    EXPECT_EQ(ranking, expected) << query.substr(0, 40);
  }
}

TEST_F(SearchTest, KeepsTheLimitWithinItsRange) {
  // Forty entries match either query, by text or by meaning, so the sizes show the limit alone: 20
  // by default, 0 raised to 1 and the largest value cut to 30.
  for (const char* query : {"z", "数"}) {
    EXPECT_EQ(search(query).size(), 20U);
    EXPECT_EQ(search(query, 0).size(), 1U);
    EXPECT_EQ(search(query, UINT64_MAX).size(), 30U);
  }
}

TEST_F(SearchTest, GivesHitsInThePagesForm) {
  EXPECT_EQ(search("cat", 1), Json::parse(R"([{
    "result_key": "pack:word:cat", "content_type": "word", "word_id": null, "phrase_id": null,
    "target_key": "cat", "display_text": "cat", "meaning_zh": "猫", "ipa_us": "kæt", "ipa_uk": "kat",
    "source_label": "词典", "match_score": 0, "search_pack": true}])"));
}

TEST_F(SearchTest, FailsAsAWholeOnAFaultyPack) {
  for (const char* sql :
       {"UPDATE entries SET popularity_rank = 'first'", "UPDATE entries SET ipa_us = x'00'",
        // A candidate of "cat" too far to be a hit spoils the search all the same.
        "INSERT INTO entries VALUES (2, 'word', 'tack', 'tack', 'tack', '钉', '钉', x'00', '', '', 2);"
        "INSERT INTO english_terms VALUES (2, 2, 'tack', 'headword');"
        "INSERT INTO english_deletes VALUES ('ca', 2)",
        "ALTER TABLE english_deletes RENAME delete_key TO other"}) {
    home_.put(kActive, make_pack("v", sql));
    EXPECT_THAT(home_.serving(), StartsWith("本地搜索数据库查询失败：")) << sql;
  }
}

TEST(SearchText, IsNormalised) {
  // In the last case the cut to 512 characters comes before the trimming: 511 spaces and one
  // letter fill it, so the b is lost. That letter takes four bytes in UTF-8, so the count is not
  // in bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"\u2028 Ｆｉ\u00A0\u0085ﬁ\u1680", "fi fi"},
      {"DON’T don`t don´t ‘", "don't don't don't '"},
      {"a\u2011b\u2015c", "a-b-c"},
      {"ΟΔΟΣ İ", "οδοσ i\u0307"},
      {std::string(511, ' ') + "𝐀b", "a"},
  };
  for (const auto& [text, normalized] : cases) EXPECT_EQ(normalize_search_text(text), normalized);
}

TEST(Typos, GiveKeysInOrderWithoutRepeats) {
  // A word of four loses one letter and a word of five up to two; equal keys appear once. Trigrams
  // are cut from the text between ^ and $, where "é é" occurs twice.
  EXPECT_THAT(deletion_keys(U"café"), ElementsAre("café", "afé", "cfé", "caé", "caf"));
  EXPECT_THAT(deletion_keys(U"aaabb"), ElementsAre("aaabb", "aabb", "aaab", "abb", "aab", "aaa"));
  EXPECT_THAT(trigrams(U"é é é"), ElementsAre("^é ", "é é", " é ", " é$"));
}

TEST(Typos, EditNoPlaceTwice) {
  // Swapping ca to ac and then putting b between the two would take two edits, but a swapped pair
  // may not be edited again, so the distance is 3.
  EXPECT_EQ(edit_distance(U"ca", U"abc"), 3U);
  EXPECT_EQ(edit_distance(U"abcd", U"badc"), 2U);
  EXPECT_EQ(edit_distance(U"abc", U""), 3U);
}

}  // namespace
}  // namespace lumaquill::testing
