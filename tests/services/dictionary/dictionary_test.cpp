/*
 * Checks dictionary search and speech through the server as the owner, and the clip cache on its
 * own. Search results are judged by their first entry and its score. Speech is judged by comparing
 * the audio of replies, and by taking the synthesiser away to see which clips are still served.
 */
#include "services/dictionary/clip_cache.hpp"
#include "services/support/access_table.hpp"
#include "support/scoped_variable.hpp"

namespace lumaquill::services {
namespace {

using enum Who;

class Dictionary : public ServicesTest {
 protected:
  Json search(const std::string& query, int limit = 20) {
    return rpc(owner, "search_dictionary", {{"p_query", query}, {"p_limit", limit}}).json;
  }
  Reply speak(const std::string& text, const std::string& accent = "en-US") {
    return send(owner, "POST", "/v1/tts", {{"text", text}, {"accent", accent}});
  }
};

TEST_F(Dictionary, IsForThoseWhoAreSignedIn) {
  // Every frame of an MPEG-2 layer III stream begins with these two bytes.
  expect_access(*this, {{"POST", "/rest/v1/rpc/search_dictionary", {{"p_query", "cat"}}, kSignedIn, "猫"},
                        {"POST", "/v1/tts", {{"text", "cat"}, {"accent", "en-US"}}, kSignedIn, "\xFF\xF3"}});
}

TEST_F(Dictionary, RanksOnThePacksScale) {
  // Width, case and extra spaces are evened out before matching, so the first query still scores 0
  // as an exact word. An inflected form scores 2, a beginning 10 or 11, and a Chinese meaning 20;
  // a phrase scores one more than a word.
  const std::vector<std::tuple<std::string, std::string, int>> cases = {
      {" Ｃａｔ ", "cat", 0},      {"look   after", "look after", 1}, {"studies", "study", 2},
      {"elephan", "elephant", 10}, {"look afte", "look after", 11},   {"苹果", "apple", 20},
  };
  for (const auto& [query, word, score] : cases) {
    const auto best = search(query).at(0);
    EXPECT_EQ(best["display_text"], word) << query;
    EXPECT_EQ(best["match_score"], score) << query;
    // A result has its id under a different name for a phrase than for a word, and the id must
    // exist in the matching table.
    const auto* id = best["content_type"] == "phrase" ? "phrase_id" : "word_id";
    const auto* table = best["content_type"] == "phrase" ? "phrases" : "words";
    EXPECT_EQ(count(fmt::format("{} WHERE id = '{}'", table, best[id].get<std::string>())), 1) << query;
  }
  EXPECT_EQ(search("a", 3).size(), 3);
  // `%` and `_` are wildcards in an SQL LIKE pattern; here they must be taken literally and find
  // nothing.
  for (const auto* nothing : {"c%", "c_t", " "}) EXPECT_EQ(search(nothing), Json::array()) << nothing;
}

TEST_F(Dictionary, SpeaksEachAccentAndKeepsItsClips) {
  const auto american = speak("tomato");
  EXPECT_EQ(american.headers.at("content-type"), "audio/mpeg");
  EXPECT_NE(american.body, speak("tomato", "en-GB").body);
  EXPECT_GT(speak("A tomato is a fruit, not a vegetable.").body.size(), 2 * american.body.size());

  // With this PATH no synthesiser can be found. A clip made earlier is still served, while a new
  // text gets 503 and is told when to retry.
  const lumaquill::testing::ScopedVariable no_synthesiser("PATH", "/nonexistent");
  EXPECT_EQ(speak("tomato").body, american.body);
  const auto refused = speak("potato");
  EXPECT_EQ(refused.status, 503);
  EXPECT_TRUE(refused.headers.contains("retry-after"));
}

TEST_F(Dictionary, RefusesWhatItCannotSay) {
  for (const auto& text : {std::string(601, 'a'), std::string("a\tb"), std::string(" ")}) {
    EXPECT_EQ(speak(text).status, 400) << text;
  }
  EXPECT_EQ(speak("cat", "en-AU").status, 400);
  // Text that looks like a command-line option must be spoken like any other.
  EXPECT_EQ(speak("--help").status, 200);
}

TEST(ClipCache, DropsTheLeastRecentlyUsedClip) {
  // Eight bytes hold two clips of four. Looking up "a" makes "b" the one unused for longest, so
  // keeping "c" drops "b".
  ClipCache cache(8);
  cache.keep("a", "1234");
  cache.keep("b", "1234");
  EXPECT_TRUE(cache.find("a"));
  cache.keep("c", "1234");
  EXPECT_TRUE(cache.find("a"));
  EXPECT_FALSE(cache.find("b"));
}

}  // namespace
}  // namespace lumaquill::services
