/*
 * Checks the storage interface: uploads of avatars, and public downloads of avatars and app
 * releases. Uploads go through the HTTP interface as different members of the cast, while release
 * files are written straight to disk, either in the shipped content or in the operator's data
 * directory.
 */
#include "services/core/files.hpp"
#include "services/support/fixture.hpp"

namespace lumaquill::services {
namespace {

using enum Who;

// Opens with the three bytes FF D8 FF that begin a JPEG. The plain text after them is accepted, so
// no full image is needed.
const std::string kJpeg = "\xff\xd8\xff picture";
constexpr auto kOwnersAvatar = "/storage/v1/object/public/avatars/{owner}/avatar.jpg?v=1";

// A base class and not a member of `Storage`, because bases are built first and in order: the
// directory has to exist when its path is passed to the `ServicesTest` constructor.
struct Content {
  lumaquill::testing::TemporaryDirectory content;
};

class Storage : protected Content, public ServicesTest {
 protected:
  Storage() : ServicesTest(all_areas(), content.path()) {}

  int upload(Who who, const std::string& path, const std::string& bytes = kJpeg,
             const char* type = "image/jpeg") {
    return send_bytes(who, "POST", "/storage/v1/object/" + path, bytes,
                      {{"content-type", type}, {"x-upsert", "true"}})
        .status;
  }

  static void put(const std::filesystem::path& file, const std::string& bytes) {
    make_private_directory(file.parent_path());
    write_private_file(file, bytes);
  }
};

TEST_F(Storage, AnAvatarIsAJpegUnderItsOwnersPath) {
  const auto* path = "avatars/{owner}/avatar.jpg";
  EXPECT_EQ(get(nobody, kOwnersAvatar).status, 404);
  // Stores different bytes first, so the last check of this test shows both that the second upload
  // replaced them and that none of the refused ones did.
  EXPECT_EQ(upload(owner, path, kJpeg + "old"), 200);
  EXPECT_EQ(upload(owner, path), 200);

  for (const auto who : {other_user, linked_teacher, admin})
    EXPECT_EQ(upload(who, path, kJpeg + "theirs"), 403);
  EXPECT_EQ(upload(nobody, path), 401);
  EXPECT_EQ(upload(other_user, "avatars/{other_user}/../{owner}/avatar.jpg"), 400);
  EXPECT_EQ(upload(owner, "avatars/{owner}/page.html"), 403);
  EXPECT_EQ(upload(admin, "app-releases/latest.json"), 404);
  EXPECT_EQ(upload(owner, path, "<script>"), 415);
  EXPECT_EQ(upload(owner, path, kJpeg, "text/html"), 415);
  // Fills the body up to exactly 1,048,576 bytes, which is already too large.
  EXPECT_EQ(upload(owner, path, kJpeg + std::string((1 << 20) - kJpeg.size(), ' ')), 413);
  EXPECT_EQ(get(nobody, kOwnersAvatar).body, kJpeg);
}

TEST_F(Storage, TheOperatorsReleasesComeBeforeTheShippedOnes) {
  const std::string bucket = "/storage/v1/object/public/app-releases/";
  const std::string pack(200'000, 'p');
  // `latest.json` exists in both places and `pack.gz` only here, so the test covers both the
  // precedence of the operator's file and the fallback to the shipped one.
  put(content.path() / "releases/packs/latest.json", "shipped");
  put(content.path() / "releases/packs/pack.gz", pack);
  put(data_directory() / "storage/app-releases/packs/latest.json", "own");
  EXPECT_EQ(get(nobody, bucket + "packs/latest.json").body, "own");
  EXPECT_EQ(get(nobody, bucket + "packs/pack.gz").body, pack);
  EXPECT_EQ(get(nobody, bucket + "packs").status, 404);

  const auto secret = (data_directory() / "secret").string();
  for (const std::string trick :
       {"../../secret", "packs/%2e%2e%2f..%2F..%2Fsecret", "packs/latest.json%00", secret.c_str()}) {
    // Dividing by 100 accepts any 4xx status, as the spellings need not be refused for the same
    // reason.
    EXPECT_EQ(get(nobody, bucket + trick).status / 100, 4) << trick;
  }
}

}  // namespace
}  // namespace lumaquill::services
