/*
 * Tests how an installed search pack is verified, replaced and reported. A PackHome holds a pack
 * directory and the state that serves it; tests place an active and perhaps a previous pack there,
 * damage files directly on disk, and compare what is served with the files that remain. The state
 * remembers a verified database, so the order of put and serving matters within a test.
 */
#include <gmock/gmock.h>

#include "search_pack/support/packs.hpp"
#include "support/scoped_variable.hpp"

namespace lumaquill::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Still a sound SQLite file of the right size, so only its digest gives it away.
Pack tampered(Pack pack) {
  // One byte replaces one byte, so the size still fits the manifest while the digest does not. The
  // text must occur in the database: with npos, replace would throw.
  pack.database.replace(pack.database.find("kæt"), 1, "x");
  return pack;
}

TEST(ActivePack, IsReportedByTheStatus) {
  PackHome home;
  fs::remove(home.directory);
  Json status{{"installed", false}, {"contentVersion", nullptr}, {"storage", home.directory}, {"bytes", 0}};
  EXPECT_EQ(search_pack_status(home.state).value(), status);
  EXPECT_THAT(home.files(), IsEmpty());

  const Pack pack = make_pack("v1");
  home.put(kActive, pack);
  status.update({{"installed", true}, {"contentVersion", "v1"}, {"bytes", pack.database.size()}});
  EXPECT_EQ(search_pack_status(home.state).value(), status);
}

TEST(ActivePack, GivesWayToThePreviousOneWhenDamagedAndIsDeletedWithoutOne) {
  const Pack pack = make_pack("new");
  const std::map<std::string, std::function<void(const fs::path&)>> damages = {
      {"changed", [&](auto& at) { write_file(at / "active.sqlite", tampered(pack).database); }},
      {"longer", [&](auto& at) { write_file(at / "active.sqlite", pack.database + '\0'); }},
      {"no database", [](auto& at) { fs::remove(at / "active.sqlite"); }},
      {"no manifest", [](auto& at) { fs::remove(at / "active.json"); }},
      {"broken manifest", [](auto& at) { write_file(at / "active.json", "{"); }},
      {"a link",
       [](auto& at) {
         // The content stays intact behind the link, so it is the link itself that must be
         // refused.
         fs::rename(at / "active.sqlite", at / "../elsewhere");
         fs::create_symlink(at / "../elsewhere", at / "active.sqlite");
       }},
  };
  for (const auto& [name, damage] : damages) {
    SCOPED_TRACE(name);
    PackHome with_previous;
    with_previous.put(kActive, pack);
    with_previous.put(kPrevious, make_pack("old"));
    damage(with_previous.directory);
    EXPECT_EQ(with_previous.serving(), "old");
    // The previous pack has taken over the active names, so no previous files remain.
    EXPECT_THAT(with_previous.files(), ElementsAre("active.json", "active.sqlite"));

    PackHome alone;
    alone.put(kActive, pack);
    damage(alone.directory);
    EXPECT_EQ(alone.serving(), "none");
    EXPECT_THAT(alone.files(), IsEmpty());
  }
}

TEST(ActivePack, StaysAsItIsWhenThePreviousOneIsDamagedToo) {
  PackHome home;
  home.put(kActive, tampered(make_pack("new")));
  home.put(kPrevious, tampered(make_pack("old")));

  EXPECT_EQ(home.serving(), "本地搜索数据库校验失败");
  EXPECT_THAT(home.files(), ElementsAre("active.json", "active.sqlite", "previous.json", "previous.sqlite"));
}

TEST(ActivePack, IsReadWholeOnceForEachDatabase) {
  PackHome home;
  const Pack pack = make_pack("v1");
  home.put(kActive, pack);
  // This first call verifies v1. After that, changed bytes under the same manifest are not read
  // again, whereas v2 brings a new digest, forces another full read and is found damaged.
  ASSERT_EQ(home.serving(), "v1");

  home.put(kActive, tampered(pack));
  EXPECT_EQ(home.serving(), "v1");
  home.put(kActive, tampered(make_pack("v2")));
  EXPECT_EQ(home.serving(), "none");
}

TEST(PackDirectory, IsRefusedBehindASymbolicLink) {
  PackHome home;
  const fs::path link = home.directory.parent_path() / "link";
  fs::create_directory_symlink(home.directory, link);

  SearchPackState linked(link);
  EXPECT_EQ(error_of(search_pack_status(linked)), "离线搜索包目录不安全，请检查本机存储设置");
  SearchPackState below_link(link / "a/b");
  EXPECT_EQ(error_of(search_pack_status(below_link)),
            "离线搜索包路径包含不安全的重解析目录：" + link.string());

  // The link's target does not exist. Opening the lock file through it with creation allowed would
  // make victim, which the last check rules out.
  fs::create_symlink(home.root.path() / "victim", home.directory / kPackLock);
  EXPECT_EQ(home.serving(), "搜索包进程锁不是安全的普通文件");
  EXPECT_FALSE(fs::exists(home.root.path() / "victim"));
}

TEST(PackDirectory, MayBeInAHomeThatIsReachedThroughALink) {
  const PackHome home;
  fs::create_directory_symlink(home.directory, home.root.path() / "home");
  const ScopedVariable data_home("XDG_DATA_HOME", home.root.path() / "home/share");

  // A link above the pack directory is resolved and accepted: the result names home.directory, not
  // the link.
  EXPECT_EQ(search_pack_directory(), home.directory / "share/Lumaquill/SearchPacks");
}

}  // namespace
}  // namespace lumaquill::testing
