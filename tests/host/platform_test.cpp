#include <gmock/gmock.h>

#include <fstream>

#include "platform/child_process.hpp"
#include "platform/directories.hpp"
#include "platform/file_lock.hpp"
#include "platform/open_url.hpp"
#include "platform/speech.hpp"
#include "support/scoped_variable.hpp"
#include "support/temporary_directory.hpp"

namespace lumaquill::platform {
namespace {

using namespace std::chrono_literals;
using testing::ScopedVariable;
using testing::TemporaryDirectory;

TEST(FileLock, IsSharedOrExclusiveAndNeverWaits) {
  const TemporaryDirectory directory;
  const auto acquire = [&](FileLock::Mode mode) {
    return FileLock::try_acquire(directory.path() / "lock", mode).value();
  };
  {
    const auto reader = acquire(FileLock::Mode::shared);
    EXPECT_TRUE(acquire(FileLock::Mode::shared));
    EXPECT_FALSE(acquire(FileLock::Mode::exclusive));
  }
  EXPECT_TRUE(acquire(FileLock::Mode::exclusive));

  std::filesystem::create_symlink("lock", directory.path() / "link");
  EXPECT_FALSE(FileLock::try_acquire(directory.path() / "link", FileLock::Mode::shared));
}

TEST(Directories, DownloadsFollowTheUsersSetting) {
  const TemporaryDirectory home;
  const ScopedVariable variables[] = {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", home.path()}};
  const std::pair<const char*, const char*> cases[] = {
      {"# XDG_DOWNLOAD_DIR=\"/no\"\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n", "/home/a/下载"},
      {"XDG_DOWNLOAD_DIR=\"/mnt/new files\"", "/mnt/new files"},
      {"XDG_DOWNLOAD_DIR=\"", "/home/a/Downloads"},
  };
  for (const auto& [settings, expected] : cases) {
    std::ofstream(home.path() / "user-dirs.dirs") << settings;
    EXPECT_EQ(downloads_directory(), expected);
  }
}

TEST(ChildProcess, PassesMoreThanAPipeHoldsAndReportsFailure) {
  const std::string input(1'000'000, 'x');
  EXPECT_TRUE(run_program({"cat"}, input) == input);
  EXPECT_EQ(run_program({"false"}, input).error(), "false ended with status 1");
  EXPECT_FALSE(run_program({"no-such-program"}, ""));
  EXPECT_FALSE(launch_program({"false"}, 1min));
}

TEST(OpenUrl, RefusesWhatIsNoWebAddress) {
  for (const char* url : {"file:///etc/passwd", "/etc/passwd", "--help"}) {
    EXPECT_EQ(open_url(url).error(), "only web and mail addresses are opened");
  }
}

TEST(Speech, FollowsTheRateAndTakesAnyText) {
  const auto size = [](const Utterance& utterance) { return synthesize_speech(utterance).value().size(); };
  EXPECT_GT(size({"good morning", "en-US", 0.6}), size({"good morning", "en-US", 1.5}));
  EXPECT_GT(size({"--version [[", "en-GB"}), 10'000U);
  EXPECT_FALSE(synthesize_speech({"a", "../voice"}));
}

}  // namespace
}  // namespace lumaquill::platform
