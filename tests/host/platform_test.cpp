/*
 * Tests the platform layer against the real system: lock files, the user's directory settings,
 * child processes, the opener for web addresses and speech synthesis. Files that a test needs live
 * in a temporary directory, and failures are seen as error results. The process tests run ordinary
 * command-line tools, so those must be on the PATH.
 */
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
    // A lock that is held elsewhere gives an empty value, not an error, so value() succeeds in
    // both cases.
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
  // HOME is fixed and the settings are read from the temporary directory, so the expansion of
  // $HOME and the fallback to Downloads have known results.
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
  // Far more than a Linux pipe's usual 64 KiB. Writing it all before reading would deadlock, with
  // cat blocked on its full output.
  const std::string input(1'000'000, 'x');
  EXPECT_TRUE(run_program({"cat"}, input) == input);
  EXPECT_EQ(run_program({"false"}, input).error(), "false ended with status 1");
  EXPECT_FALSE(run_program({"no-such-program"}, ""));
  EXPECT_FALSE(launch_program({"false"}, 1min));
}

/// Gone, or a zombie that nobody has collected yet.
bool has_ended(const std::string& pid) {
  const auto stat = read_file("/proc/" + pid + "/stat");
  return !stat || stat->find(") Z ") != std::string::npos;
}

TEST(ChildProcess, IsStoppedWithAllItStartedOnceItsTimeIsUp) {
  // Three outcomes: true for success in time, false for running out of time, an error for a
  // failing exit.
  EXPECT_EQ(run_program_within({"true"}, 1min), true);
  EXPECT_EQ(run_program_within({"false"}, 1min).error(), "false ended with status 1");

  const TemporaryDirectory directory;
  const auto started = directory.path() / "started";
  // The shell waits for a background sleep whose process number it has written down. Stopping the
  // shell alone would leave that sleep running for a minute.
  const std::string script = "sleep 60 & echo $! >" + started.native() + "; wait";
  EXPECT_EQ(run_program_within({"sh", "-c", script}, 200ms), false);
  const auto helper = read_file(started).value();
  const auto pid = helper.substr(0, helper.find('\n'));
  for (const auto deadline = std::chrono::steady_clock::now() + 30s; !has_ended(pid);)
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "what the program started is still running";
}

TEST(OpenUrl, RefusesWhatIsNoWebAddress) {
  for (const char* url : {"file:///etc/passwd", "/etc/passwd", "--help"}) {
    EXPECT_EQ(open_url(url).error(), "only web and mail addresses are opened");
  }
}

TEST(Speech, FollowsTheRateAndTakesAnyText) {
  const auto size = [](const Utterance& utterance) { return synthesize_speech(utterance).value().size(); };
  // A slower rate makes longer audio, hence more bytes.
  EXPECT_GT(size({"good morning", "en-US", 0.6}), size({"good morning", "en-US", 1.5}));
  EXPECT_GT(size({"--version [[", "en-GB"}), 10'000U);
  EXPECT_FALSE(synthesize_speech({"a", "../voice"}));
}

}  // namespace
}  // namespace lumaquill::platform
