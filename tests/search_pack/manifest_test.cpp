/*
 * Writes manifests to a temporary file, reads them back through read_manifest_file() and compares
 * the error text, which is empty for an accepted manifest. The manifest built by make_pack() is
 * the sound starting point. Tests then spoil one field or the file's form, or check that a written
 * manifest is neither overwritten nor altered by the round trip.
 */
#include <gmock/gmock.h>

#include "search_pack/support/packs.hpp"

namespace lumaquill::testing {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

class ManifestTest : public ::testing::Test {
 protected:
  std::string verdict_on(const std::string& text) {
    write_file(file_, text);
    return error_of(read_manifest_file(file_));
  }

  TemporaryDirectory directory_;
  std::filesystem::path file_ = directory_.path() / "manifest.json";
  SearchPackManifest manifest_ = make_pack("第 1 版").manifest;
};

TEST_F(ManifestTest, JudgesEveryField) {
  // The braces take the field's name below; verdicts without them ignore that argument.
  const std::string malformed = "本地搜索包清单格式错误：missing or invalid field `{}`";
  const std::string incompatible = "搜索包版本与当前客户端不兼容";
  const std::string too_big = "搜索包大小超出客户端限制";
  const std::string bad_name = "搜索包文件名无效";
  // One value at a time goes into an otherwise sound manifest, so the verdict belongs to that
  // field. 0x1'0000'0002 and 0x1'4C51'5332 have the right values in their low 32 bits and would
  // pass if cut to that width. Version parts compare as numbers, so 17.10 is above 17.4, and
  // 18446744073709551616 is 2^64, which would wrap to 0.
  const std::tuple<const char*, std::vector<Json>, std::string> cases[] = {
      {"counts", {Json::object()}, ""},
      {"schema_version", {1, 3}, incompatible},
      {"schema_version", {nullptr, "2", 2.0, -2, 0x1'0000'0002}, malformed},
      {"sqlite_user_version", {3}, incompatible},
      {"application_id", {-1, 0x1'4C51'5332}, incompatible},
      {"application_id", {0x8000'0000'0000'0000U}, malformed},
      {"normalization_version", {"nfkc-lower-space-v2"}, incompatible},
      {"min_client_version", {"17.4.0-beta", "17.4", "17.3.99.99", "9+x.y"}, ""},
      {"min_client_version",
       {"17.4.0.1", "17.10", "18", "", "17..4", "17.x", "17.4a", " 17", "1.2.3.4.5",
        "1.18446744073709551616"},
       "搜索包要求更新桌面客户端后才能使用"},
      {"content_version", {std::string(160, 'v')}, ""},
      {"content_version", {"", std::string(161, 'v'), "a\nb", "a\u009F"}, "搜索包内容版本无效"},
      {"artifact", {"a.sqlite.gz", "Pack_2-b.sqlite.gz"}, ""},
      {"artifact",
       {"x.gz", ".hidden.sqlite.gz", "a..b.sqlite.gz", "dir/p.sqlite.gz", "p.SQLITE.GZ", "a?.sqlite.gz",
        std::string(151, 'a') + ".sqlite.gz"},
       bad_name},
      {"artifact", {nullptr, 1}, malformed},
      {"download_path", {nullptr, "pack.sqlite.gz"}, ""},
      {"download_path", {"", "other.sqlite.gz"}, bad_name},
      {"compressed_bytes", {1, 16'777'216}, ""},
      {"compressed_bytes", {0, 16'777'217, 0xFFFF'FFFF'FFFF'FFFFU}, too_big},
      {"uncompressed_bytes", {33'554'432}, ""},
      {"uncompressed_bytes", {0, 33'554'433}, too_big},
      {"compressed_sha256", {std::string(64, 'A')}, "搜索包校验值无效"},
      {"database_sha256", {std::string(63, 'a')}, "搜索包校验值无效"},
  };
  Json sound = Json::parse(manifest_json(manifest_));
  // With the key gone, the accepted cases also show that it may be absent.
  sound.erase("download_path");
  for (const auto& [key, values, verdict] : cases) {
    for (const Json& value : values) {
      Json changed = sound;
      changed[key] = value;
      EXPECT_EQ(verdict_on(changed.dump()), fmt::format(fmt::runtime(verdict), key)) << key << " = " << value;
    }
  }
}

TEST_F(ManifestTest, RefusesAFileOfTheWrongForm) {
  const std::string text = manifest_json(manifest_);
  EXPECT_EQ(verdict_on(R"({"artifact": "b.sqlite.gz",)" + text.substr(1)),
            "本地搜索包清单格式错误：duplicate key `artifact`");
  EXPECT_EQ(verdict_on(""), "本地搜索包清单大小异常");
  // Trailing spaces are valid JSON, so only the size decides: 262'144 bytes pass and one more does
  // not.
  EXPECT_EQ(verdict_on(text + std::string(262'145 - text.size(), ' ')), "本地搜索包清单大小异常");
  EXPECT_EQ(verdict_on(text + std::string(262'144 - text.size(), ' ')), "");

  // file_ holds an accepted manifest at this point, so the link itself is the reason for the
  // refusal.
  std::filesystem::create_symlink(file_, directory_.path() / "link");
  EXPECT_EQ(error_of(read_manifest_file(directory_.path() / "link")), "本地搜索包清单不是安全的普通文件");
}

TEST_F(ManifestTest, IsWrittenOnceAndReadsBackTheSame) {
  ASSERT_TRUE(write_manifest_file(file_, manifest_));
  // The file exists by now, so creating it must fail and, as the read below proves, leave the
  // first content alone.
  EXPECT_THAT(error_of(write_manifest_file(file_, {})), StartsWith("无法创建搜索包清单临时文件："));

  EXPECT_EQ(read_manifest_file(file_), manifest_);
  const std::string text = platform::read_file(file_).value();
  EXPECT_THAT(text, StartsWith("{\n  \"schema_version\": 2,\n  \"content_version\": \"第 1 版\",\n"));
  EXPECT_THAT(text, EndsWith("\"sqlite_user_version\": 2\n}\n"));
}

}  // namespace
}  // namespace lumaquill::testing
