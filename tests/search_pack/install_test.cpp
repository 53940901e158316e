/*
 * Runs install_search_pack() against a local TLS server and checks which pack a search is answered
 * from afterwards. A test publishes a release, the fixture's server answers the manifest and
 * artifact requests with it, and PackHome supplies the directory and process state to install
 * into. The outcome is read from the returned result or error, the version that serving() reports
 * and the file names left behind. Faults come from spoiled replies, a FaultyDisk, planted links
 * and locks held by the test.
 */
#include <gmock/gmock.h>

#include <future>

#include "search_pack/support/faulty_disk.hpp"
#include "search_pack/support/packs.hpp"
#include "support/tls_server.hpp"

namespace lumaquill::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSubsetOf;
using ::testing::IsSupersetOf;
using ::testing::Pair;
using ::testing::StartsWith;
using Mode = platform::FileLock::Mode;

const std::string kBusyElsewhere = "另一个澜羽窗口正在更新搜索包，请稍后重试";
const std::set<std::string> kOnePack = {"active.json", "active.sqlite"};
const std::set<std::string> kTwoPacks = {"active.json", "active.sqlite", "previous.json", "previous.sqlite"};

/// What release storage answers.
struct Release {
  Reply manifest;
  Reply artifact;
};

Release release_of(const Pack& pack) {
  return {{.body = manifest_json(pack.manifest)}, {.body = pack.artifact}};
}

// Members are built in the order declared and destroyed in reverse, so server_ must follow the
// mutex, release and hook that its handler uses, and storage_ must follow server_.
class InstallTest : public ::testing::Test {
 protected:
  Result<Json> install(PackHome& home) {
    return install_search_pack(home.state, storage_, server_.url("/packs/latest.json"));
  }

  void publish(Release release) {
    const std::scoped_lock lock(mutex_);
    release_ = std::move(release);
  }

  // The home starts with "old" installed, so the refusal has something to damage: that pack must
  // still be served and no extra file may remain. Some messages go on with a detail, so only their
  // start is compared.
  void expect_refused(Release release, const std::string& message) {
    SCOPED_TRACE(message);
    PackHome home;
    home.put(kActive, old_);
    publish(std::move(release));
    EXPECT_THAT(error_of(install(home)), StartsWith(message));
    EXPECT_EQ(home.serving(), "old");
    EXPECT_EQ(home.files(), kOnePack);
  }

  // Holds mutex_ while it calls the hook, so a hook must not call publish(): one thread cannot
  // lock a std::mutex twice. The hook runs for any target but the manifest, before the reply is
  // given.
  Reply respond(const ReceivedRequest& request) {
    const std::scoped_lock lock(mutex_);
    if (request.target == "/packs/latest.json") return release_.manifest;
    during_download_();
    return request.target == "/packs/pack.sqlite.gz" ? release_.artifact : Reply{404};
  }

  const Pack old_ = make_pack("old");
  const Pack new_ = make_pack("new");
  std::mutex mutex_;
  Release release_ = release_of(new_);
  std::function<void()> during_download_ = [] {};
  TlsServer server_{[this](const ReceivedRequest& request) { return respond(request); }};
  const ReleaseStorage storage_{
      server_.url("/packs"),
      PinnedServer{"localhost", server_.port(), server_.port(), server_.certificate_pem()}};
};

TEST_F(InstallTest, DownloadsADatabaseOnceAndKeepsTheOneItReplaces) {
  PackHome home;
  publish(release_of(old_));
  Json result{{"installed", true},
              {"contentVersion", "old"},
              {"storage", home.directory},
              {"bytes", old_.database.size()},
              {"alreadyInstalled", false}};
  EXPECT_EQ(install(home).value(), result);
  EXPECT_EQ(home.files(), kOnePack);
  EXPECT_THAT(
      server_.requests().at(1).headers,
      IsSupersetOf({Pair("user-agent", "Lumaquill-Desktop/SearchPackV2"),
                    Pair("accept", "application/octet-stream"), Pair("accept-encoding", "identity")}));

  // Only the version name differs, so the database digest still matches the installed one. The
  // install stops after the manifest: two requests before and one now make three, and the reported
  // version stays "old".
  Pack renamed = old_;
  renamed.manifest.content_version = "renamed";
  publish(release_of(renamed));
  result["alreadyInstalled"] = true;
  EXPECT_EQ(install(home).value(), result);
  EXPECT_EQ(server_.requests().size(), 3U);

  publish(release_of(new_));
  ASSERT_EQ(error_of(install(home)), "");
  EXPECT_EQ(home.serving(), "new");
  EXPECT_EQ(home.files(), kTwoPacks);
  write_file(home.directory / "active.sqlite", "damaged");
  EXPECT_EQ(home.serving(), "old");
}

TEST_F(InstallTest, TrustsOneAddressOnly) {
  PackHome home;
  // With the directory gone, its absence afterwards shows that an untrusted address is refused
  // before anything is created.
  fs::remove(home.directory);
  const std::string trusted = storage_.manifest_url();
  for (const std::string& url :
       {trusted + "/", trusted + "?x", "http" + trusted.substr(5), storage_.prefix}) {
    EXPECT_EQ(error_of(install_search_pack(home.state, storage_, url)), "搜索包地址不受信任") << url;
  }
  EXPECT_FALSE(fs::exists(home.directory));

  const ReleaseStorage unknown_certificate{storage_.prefix};
  EXPECT_THAT(error_of(install_search_pack(home.state, unknown_certificate, trusted)),
              StartsWith("搜索包清单读取失败："));
  EXPECT_THAT(server_.requests(), IsEmpty());
}

TEST_F(InstallTest, RefusesABadManifest) {
  Pack escaping = new_;
  escaping.manifest.artifact = "../pack.sqlite.gz";
  // 262'145 is one byte over 256 KiB. One case only declares that length; the other is chunked and
  // has to be counted as it arrives. The 302 is reported, not followed.
  const std::pair<Reply, const char*> cases[] = {
      {{404}, "搜索包清单读取失败（404 Not Found）"},
      {{302, {{"Location", "/elsewhere"}}}, "搜索包清单读取失败（302 Found）"},
      {{.declared_length = 262'145}, "搜索包清单过大"},
      {{.body = std::string(262'145, ' '), .chunked = true}, "搜索包清单过大"},
      {{.body = "{", .declared_length = 9}, "搜索包清单读取中断："},
      {{.body = "<html>"}, "搜索包清单格式错误："},
      {release_of(escaping).manifest, "搜索包文件名无效"},
  };
  for (const auto& [reply, message] : cases) expect_refused({reply}, message);
}

TEST_F(InstallTest, RefusesAnArtifactThatIsNotTheOnePromised) {
  const std::string& whole = new_.artifact;
  const std::string truncated = whole.substr(0, whole.size() - 1);
  // A body one byte short is caught by its length, as a broken transfer when the full length was
  // declared, or by its digest when sent in chunks. The last case has the right size, so only the
  // digest can tell.
  const std::pair<Reply, const char*> cases[] = {
      {{503}, "搜索包下载失败（503 Service Unavailable）"},
      {{.body = truncated}, "搜索包压缩文件大小不符"},
      {{.body = truncated, .declared_length = whole.size()}, "搜索包下载中断："},
      {{.body = truncated, .chunked = true}, "搜索包压缩文件校验失败"},
      {{.body = whole + 'x', .chunked = true}, "搜索包压缩文件大小不符"},
      {{.body = truncated + 'x'}, "搜索包压缩文件校验失败"},
  };
  for (const auto& [reply, message] : cases) expect_refused({release_of(new_).manifest, reply}, message);
}

TEST_F(InstallTest, RefusesAnArtifactThatDoesNotUnpackToTheDatabasePromised) {
  const std::string truncated = new_.artifact.substr(0, new_.artifact.size() - 1);
  // set_artifact() keeps the compressed size and digest true, so these cases get past the download
  // checks. The 40,000,000 zeros shrink to a small artifact but unpack to more than the manifest's
  // size.
  const std::pair<std::string, const char*> cases[] = {
      {new_.database, "搜索包解压失败："},
      {truncated, "搜索包解压失败："},
      {truncated + 'x', "搜索包解压失败："},
      {gzip(std::string(40'000'000, '\0')), "搜索数据库解压后大小不符"},
      {gzip(new_.database.substr(1)), "搜索数据库校验失败"},
      {old_.artifact, "搜索数据库校验失败"},
  };
  for (const auto& [artifact, message] : cases) {
    Pack pack = new_;
    pack.set_artifact(artifact);
    expect_refused(release_of(pack), message);
  }
}

TEST_F(InstallTest, RefusesADatabaseThatIsNoSoundPack) {
  // make_pack() computes sizes and digests after the SQL has run, so only checks on the database's
  // content can refuse these. The name sqlitex would match the LIKE pattern 'sqlite_%', where _
  // stands for any character. An index called senses must not count as the table.
  const std::pair<const char*, const char*> cases[] = {
      {"CREATE VIEW v AS SELECT 1", "搜索数据库包含不允许的视图或触发器"},
      {"CREATE VIEW sqlitex AS SELECT 1", "搜索数据库包含不允许的视图或触发器"},
      {"CREATE TRIGGER t AFTER INSERT ON meta BEGIN SELECT 1; END", "搜索数据库包含不允许的视图或触发器"},
      {"create  virtual  table f using fts5(x)", "搜索数据库包含不允许的虚拟表"},
      {"DROP TABLE senses; CREATE INDEX senses ON meta (value)", "搜索数据库缺少必要表结构"},
      {"PRAGMA user_version = 1", "本地搜索数据库版本不兼容"},
      {"PRAGMA application_id = 1", "本地搜索数据库版本不兼容"},
      {"PRAGMA writable_schema = 1; DELETE FROM sqlite_master WHERE name = 'english_terms_exact'",
       "搜索数据库完整性检查未通过"},
      {"INSERT INTO chinese_terms VALUES ('狗', 99)", "搜索数据库外键检查未通过"},
  };
  for (const auto& [sql, message] : cases) expect_refused(release_of(make_pack("new", sql)), message);

  Pack no_database = new_;
  no_database.set_database(std::string(4096, 'x'));
  expect_refused(release_of(no_database), "无法读取搜索数据库标识：");
}

TEST_F(InstallTest, NeedsRoomForBothFilesAndAReserve) {
  PackHome home;
  FaultyDisk disk;
  // 4'194'303 is 4 MiB less one byte, so the first try lacks a single byte and the increment
  // reaches the exact sum, which is enough.
  disk.free_bytes = new_.artifact.size() + new_.database.size() + 4'194'303;
  EXPECT_EQ(error_of(install(home)), "磁盘空间不足，无法下载离线搜索包");
  ++*disk.free_bytes;
  EXPECT_EQ(error_of(install(home)), "");
}

TEST_F(InstallTest, WritesThroughNoLinkLeftInTheDirectory) {
  PackHome home;
  home.put(kActive, old_);
  const fs::path victim = home.root.path() / "victim";
  write_file(victim, "untouched");
  // A write that followed one of these links would change the victim. The .pending and .tmp links
  // must also be gone at the end, as the listing allows no such name.
  for (const char* name : {".pending.sqlite.gz", ".pending.sqlite", ".pending.json", ".previous.sqlite.tmp",
                           ".previous.json.tmp", "previous.sqlite", "previous.json"}) {
    fs::create_symlink(victim, home.directory / name);
  }

  EXPECT_EQ(error_of(install(home)), "");
  EXPECT_EQ(platform::read_file(victim), "untouched");
  EXPECT_EQ(home.files(), kTwoPacks);
}

TEST_F(InstallTest, LeavesTheOldOrTheNewPackWhicheverFileStepFails) {
  const Pack oldest = make_pack("oldest");
  for (const bool as_crash : {false, true}) {
    std::set<std::string> outcomes;
    bool is_past_last_step = false;
    // Each round faults one step later, until the install makes fewer calls than the step number
    // and so meets no fault. If it made 40 calls, round 41 would end the loop.
    for (int step = 1; !is_past_last_step; ++step) {
      SCOPED_TRACE(fmt::format("step {}{}", step, as_crash ? " and all after it" : ""));
      PackHome home;
      home.put(kPrevious, oldest);
      home.put(kActive, old_);
      ASSERT_EQ(home.serving(), "old");

      std::optional<FaultyDisk> disk(std::in_place);
      disk->failing_call = step;
      disk->stays_failing = as_crash;
      const std::string error = error_of(install(home));
      is_past_last_step = disk->calls < step;
      disk.reset();

      // A restarted process has no digest in memory and must judge the files afresh.
      if (as_crash) home.state.verified_digest.reset();
      if (!as_crash && !error.empty()) {
        EXPECT_THAT(home.files(), IsSubsetOf(kTwoPacks)) << error;
      }
      const std::string serving = home.serving();
      // A reported success must serve "new"; after an error either pack will do, since the fault
      // may fall after the switch.
      EXPECT_THAT(serving, AnyOf("new", error.empty() ? "new" : "old")) << error;
      outcomes.insert(serving);

      EXPECT_EQ(error_of(install(home)), "") << "the next install must get past whatever was left";
      EXPECT_EQ(home.serving(), "new");
    }
    EXPECT_THAT(outcomes, ElementsAre("new", "old"));
  }
}

// A lock belongs to the open file, so one that the test opens is as foreign as another process's.
TEST_F(InstallTest, NeverWaitsForAnotherProcess) {
  // Each case gives the lock, its mode and what a search then answers. Installing is refused in
  // all three, while searching fails only under the exclusive pack lock.
  const std::tuple<std::string_view, Mode, const char*> cases[] = {
      {kInstallLock, Mode::exclusive, "old"},
      {kPackLock, Mode::shared, "old"},
      {kPackLock, Mode::exclusive, "离线搜索包正在更新，请稍后重试"},
  };
  PackHome home;
  home.put(kActive, old_);
  for (const auto& [name, mode, serving] : cases) {
    const auto held = open_process_lock(home.directory, name, mode);
    EXPECT_EQ(error_of(install(home)), kBusyElsewhere) << name;
    EXPECT_EQ(home.serving(), serving) << name;
  }

  Result<platform::FileLock> taken_meanwhile = failure("not yet");
  // The install has already started when a reader takes the pack lock. It must give up without
  // waiting and remove what it downloaded.
  during_download_ = [&] { taken_meanwhile = open_process_lock(home.directory, kPackLock, Mode::shared); };
  EXPECT_EQ(error_of(install(home)), kBusyElsewhere);
  EXPECT_EQ(home.files(), kOnePack);
}

TEST_F(InstallTest, LetsThisProcessSearchThroughoutAndQueuesItsOtherInstalls) {
  PackHome home;
  home.put(kActive, old_);
  during_download_ = [&] { EXPECT_EQ(home.serving(), "old"); };

  const auto was_already_installed = [&] { return install(home).value().at("alreadyInstalled").get<bool>(); };
  // Whichever install comes second finds the new database in place, so exactly one of the two
  // reports true. If an assertion returns early, the futures' destructors wait for both tasks
  // while home still exists.
  auto first = std::async(std::launch::async, was_already_installed);
  auto second = std::async(std::launch::async, was_already_installed);
  while (first.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    ASSERT_THAT(home.serving(), AnyOf("old", "new"));
  }
  EXPECT_NE(first.get(), second.get());
}

}  // namespace
}  // namespace lumaquill::testing
