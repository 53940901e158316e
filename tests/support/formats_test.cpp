#include <gtest/gtest.h>

#include "support/json.hpp"
#include "support/text.hpp"
#include "support/time.hpp"

namespace lumaquill {
namespace {

using namespace std::string_literals;

TEST(Json, RefusesHostileTextWithoutQuotingIt) {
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

TEST(Text, WorksOnCharactersRatherThanBytes) {
  EXPECT_EQ(to_lower(normalize_nfkc(trim("\u3000 ＣａｔÉ\n"))), "caté");
  EXPECT_EQ(first_characters("澜😀羽", 2), "澜😀");
  EXPECT_EQ(count_characters("澜😀羽"), 3u);
  EXPECT_EQ(to_valid_utf8("a\xff"), "a\uFFFD");
  EXPECT_EQ(trim(" \t"), "");
}

TEST(Time, ReadsEveryFormIntoTheStoredOne) {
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
