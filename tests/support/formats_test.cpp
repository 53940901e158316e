/*
 * Covers the helpers that turn outside text into values: JSON parsing and its cost check,
 * character-aware text functions and the reading of ISO times. Most tests run a table of inputs
 * against expected results, with refusals listed beside the accepted forms.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/json.hpp"
#include "support/text.hpp"
#include "support/time.hpp"

namespace lumaquill {
namespace {

using namespace std::string_literals;

TEST(Json, RefusesHostileTextWithoutQuotingIt) {
  // The s suffix keeps the zero byte and what follows it in the second text. The others are an
  // unclosed string, invalid UTF-8, a number too large for a double, nothing at all, and nesting
  // deep enough to exhaust the stack of a parser that recurses without a limit.
  for (const auto& text : {R"({"password": "hunter2)"s, "{}\0hunter2"s, "\"\xff\""s, "1e999"s, ""s,
                           std::string(100'000, '[') + std::string(100'000, ']')}) {
    const auto parsed = parse_json(text);
    ASSERT_FALSE(parsed) << text.substr(0, 30);
    EXPECT_EQ(parsed.error().find("hunter2"), std::string::npos);
  }
}

TEST(Json, RefusesDuplicateKeysOnlyWithinOneObjectAndOnlyWhenAsked) {
  EXPECT_TRUE(parse_json(R"({"a": {"a": 1}, "b": [{"a": 2}]})", DuplicateKeys::refuse));
  EXPECT_FALSE(parse_json(R"({"a": {}, "a": 2})", DuplicateKeys::refuse));
  EXPECT_TRUE(parse_json(R"({"a": {}, "a": 2})"));
}

// A text is too costly when it passes either bound. The item limit counts the outermost list
// alone, so 1001 rows inside an object are accepted, and there it is the memory bound that has to
// catch 100,000 empty arrays: three bytes of text each allow about 48 bytes of memory. A text that
// is not valid JSON is reported as not too costly, as the case without its opening bracket shows.
TEST(Json, FindsATextThatWouldCostTooMuchBeforeBuildingIt) {
  const auto list = [](std::size_t count, const std::string& item) {
    std::string text = "[";
    for (std::size_t index = 0; index < count; ++index) text += (index ? "," : "") + item;
    return text + "]";
  };
  const auto row =
      R"({"event_id":"9b2f6a52-3c1e-4d8a-9f0e-0c6a1d2b3e4f","word_id":"harbour","mode":"review",)"
      R"("first_attempt_correct":true,"response_time_ms":1520,"created_at":"2026-12-29T08:00:00.000Z"})"s;
  // The services allow sixteen times the text, and a thousand rows to a write.
  const auto bounds_for = [](const std::string& text) {
    return JsonBounds{.memory_bytes = 16 * text.size(), .list_items = 1000};
  };
  const std::vector<std::pair<std::string, bool>> cases = {
      {list(1000, row), false},
      {list(1001, row), true},
      {"{\"rows\":" + list(1001, row) + "}", false},
      {list(100'000, "{}"), true},
      {"{\"rows\":" + list(100'000, "[]") + "}", true},
      {list(900, "0"), false},
      {list(100'000, "{}").substr(1), false},
  };
  for (const auto& [text, too_costly] : cases) {
    EXPECT_EQ(exceeds(text, bounds_for(text)), too_costly) << text.substr(0, 40) << " of " << text.size();
  }
}

TEST(Text, WorksOnCharactersRatherThanBytes) {
  // U+3000 is a space of three bytes, and the full-width letters become ASCII through NFKC before
  // they are lowered.
  EXPECT_EQ(to_lower(normalize_nfkc(trim("\u3000 ＣａｔÉ\n"))), "caté");
  EXPECT_EQ(first_characters("澜😀羽", 2), "澜😀");
  EXPECT_EQ(count_characters("澜😀羽"), 3u);
  EXPECT_EQ(to_valid_utf8("a\xff"), "a\uFFFD");
  EXPECT_EQ(trim(" \t"), "");
}

TEST(Time, ReadsEveryFormIntoTheStoredOne) {
  // Times are moved to UTC and cut, not rounded, to milliseconds. 04:00 at +08:00 is 20:00 on the
  // day before, here the last of February, and 04:00 at -01:30 is 05:30. A date alone means
  // midnight UTC, and a day or hour that does not exist is refused.
  const std::pair<std::string, std::string> cases[] = {
      {"2026-03-01", "2026-03-01T00:00:00.000Z"},
      {"2026-03-01T04:00:00.5+08:00", "2026-02-28T20:00:00.500Z"},
      {"2026-03-01 04:00:00.123456-0130", "2026-03-01T05:30:00.123Z"},
      {"2026-02-30", "refused"},
      {"2026-03-01T25:00:00Z", "refused"},
  };
  for (const auto& [text, expected] : cases) {
    const auto time = parse_iso(text);
    EXPECT_EQ(time ? to_iso(*time) : "refused", expected);
  }
}

}  // namespace
}  // namespace lumaquill
