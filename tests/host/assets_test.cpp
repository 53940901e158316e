/*
 * Checks how a requested path is matched to an embedded asset and how a compressed asset is
 * unpacked into a buffer supplied by the caller.
 */
#include "shell/assets.hpp"

#include <gtest/gtest.h>

namespace lumaquill::shell {
namespace {

// A path is tried as it stands, without its closing slash, as a page with ".html", and then as a
// directory's index; what matches nothing gets "/index.html". So "/about/" finds "/about.html"
// before "/about/index.html", and "/App.js" gets the start page because case counts.
TEST(Assets, FallBackInOrder) {
  constexpr Asset table[] = {
      {"/about.html"}, {"/about/index.html"}, {"/app.js"}, {"/index.html"}, {"/licenses/index.html"}};
  const std::pair<const char*, const char*> cases[] = {
      {"", "/index.html"},        {"/", "/index.html"},
      {"/app.js", "/app.js"},     {"/app.js/", "/app.js"},
      {"/about/", "/about.html"}, {"/licenses", "/licenses/index.html"},
      {"/App.js", "/index.html"}, {"/../../etc/passwd", "/index.html"},
  };
  for (const auto& [requested, served] : cases)
    EXPECT_EQ(find_asset(table, requested)->path, served) << requested;
  // The first three entries leave out "/index.html", so there is nothing to fall back on.
  EXPECT_EQ(find_asset(AssetTable(table).first(3), "/missing"), nullptr);
}

TEST(Assets, AreServedWholeOrNotAtAll) {
  using namespace std::string_view_literals;
  constexpr auto kHello = "\x0b\x02\x80hello\x03"sv;
  // The server decompresses into the engine's own buffer, which must be exactly the asset's size.
  std::string buffer(5, '\0');
  EXPECT_TRUE(decompress_into({"/a", kHello, 5}, buffer));
  EXPECT_EQ(buffer, "hello");
  // An empty asset still has compressed bytes, and unpacks into a buffer of no length.
  EXPECT_TRUE(decompress_into({"/empty", "\x06", 0}, std::span(buffer).first(0)));
  // The refusals in turn: compressed data cut short, a stated size larger than the content, a
  // buffer smaller than the stated size, and a size and buffer that agree but are too small for
  // the content.
  EXPECT_FALSE(decompress_into({"/a", kHello.substr(0, 6), 5}, buffer));
  std::string larger(6, '\0');
  EXPECT_FALSE(decompress_into({"/a", kHello, 6}, larger));
  EXPECT_FALSE(decompress_into({"/a", kHello, 5}, std::span(buffer).first(4)));
  EXPECT_FALSE(decompress_into({"/a", kHello, 4}, std::span(buffer).first(4)));
}

}  // namespace
}  // namespace lumaquill::shell
