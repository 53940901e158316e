/*
 * Covers what happens between launching the program and showing its window: the installation
 * check, the choice of data and temporary directories, the note about a legacy profile and the
 * window's setup. The fixture gives start_host a run function that executes the blueprint's hooks
 * on a RecordingDesktop and then reports failure, so no screen is needed. Environment variables
 * steer the choices, and the outcome is read from the exit status, the log, the recorded windows
 * and the files on disk.
 */
#include "main/start_up.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "host/support/recording_desktop.hpp"
#include "main/context_thread.hpp"
#include "main/data_directory.hpp"
#include "main/install_directory.hpp"
#include "main/main_window.hpp"
#include "platform/directories.hpp"
#include "support/scoped_variable.hpp"
#include "support/temporary_directory.hpp"

namespace lumaquill::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;

TEST(InstallDirectory, IsComparedByItsKey) {
  const std::pair<const char*, bool> cases[] = {
      {"d:/LUMAQUILL/Été/", true},
      {R"(\\?\D:\Lumaquill\Été\\)", true},
      {R"(D:\Lumaquill\Été\sub)", false},
      {R"(D:\Lumaquill\été)", false},
      {R"(\\?\\\?\D:\Lumaquill\Été)", false},
  };
  for (const auto& [path, same] : cases) {
    EXPECT_EQ(directory_comparison_key(path) == directory_comparison_key(R"(D:\Lumaquill\Été)"), same)
        << path;
  }
  EXPECT_EQ(check_install_directory("/opt/\xff/lumaquill", "/opt/App/").error(),
            "正式安装目录固定为 /opt/App/，当前程序来自 /opt/�；请从正式目录的快捷方式启动");
  EXPECT_EQ(check_install_directory("/", "/").error(), "无法解析程序所在目录：/");
}

TEST(DriveTest, RefusesDriveCOnly) {
  for (const char* path : {"C:", R"(C:\data)", "c:/data", R"(\\?\C:\data)", "//?/c:"}) {
    EXPECT_TRUE(is_on_drive_c(path)) << path;
  }
  // c:data has no separator after the colon, so it is not an absolute path on the drive; /c:/data
  // starts with a slash and not with a drive.
  for (const char* path : {R"(D:\data)", R"(\\server\share\data)", "c:data", "/c:/data"}) {
    EXPECT_FALSE(is_on_drive_c(path)) << path;
  }
}

// Members are built in order: root_ and default_directory_ derive from home_, and data_home_
// places the default data directory there. install_directory_ starts as the directory of the test
// program itself, which passes the installation check until a test changes it.
class StartUpTest : public ::testing::Test {
 protected:
  /// Starts as far as the setup hook, where the real shell would take over.
  int start() {
    const auto run = [this](const shell::Blueprint& blueprint, const shell::Context&) {
      const auto ready = blueprint.setup(desktop_);
      blueprint.on_exit();
      desktop_.finish_tasks();
      return ready ? "no screen" : "no window";
    };
    std::ostringstream diagnostics;
    const int status = start_host({install_directory_, {}, run}, diagnostics);
    log_ = diagnostics.str();
    return status;
  }

  TemporaryDirectory home_;
  const std::string root_ = home_.path();
  const std::string default_directory_ = root_ + "/Lumaquill/WebView";
  fs::path install_directory_ = platform::executable_path()->parent_path();
  ScopedVariable data_home_{"XDG_DATA_HOME", root_};
  ScopedVariable data_directory_{"LUMAQUILL_DATA_DIR", std::nullopt};
  ScopedVariable local_app_data_{"LOCALAPPDATA", std::nullopt};
  ScopedVariable temporary_[3] = {{"TEMP", "/a"}, {"TMP", "/b"}, {"TMPDIR", "/c"}};
  RecordingDesktop desktop_;
  std::string log_;
};

TEST_F(StartUpTest, OpensTheMainWindowOnAPrivateDataDirectory) {
  // The run function always returns a failure text, and start_host turns that into status 101; a
  // refusal before the run gives 1.
  EXPECT_EQ(start(), 101);
  EXPECT_EQ(log_, fmt::format("Lumaquill WebView2 data directory: {0}\n"
                              "Lumaquill temporary directory: {0}/Temp\n"
                              "failed to build Lumaquill desktop application: no screen\n",
                              default_directory_));
  EXPECT_THAT(desktop_.windows, ElementsAre(Pair("main", default_directory_)));
  EXPECT_EQ(fs::status(default_directory_).permissions(), fs::perms::owner_all);
}

TEST_F(StartUpTest, TakesAChosenDirectoryAsItIsWritten) {
  const std::string chosen = root_ + "/a/./数据";
  data_directory_.set(chosen);
  start();
  // Compared as text, so the dot in the middle must survive: the path is not normalised on the
  // way.
  EXPECT_EQ(desktop_.windows.at(0).second.native(), chosen);
  EXPECT_TRUE(fs::is_directory(chosen + "/Temp"));
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) EXPECT_EQ(std::getenv(name), chosen + "/Temp");
}

TEST_F(StartUpTest, RefusesABadDataDirectory) {
  std::ofstream(root_ + "/file") << "in the way";
  // The last value needs a directory below a regular file, so creation fails and the reason is
  // passed on in the log.
  const std::pair<std::string, std::string> cases[] = {
      {"", "LUMAQUILL_DATA_DIR must not be empty"},
      {"data", "LUMAQUILL_DATA_DIR must be an absolute path: data"},
      {"//?/C:/Data", "LUMAQUILL_DATA_DIR may not point to the C: drive: //?/C:/Data"},
      {root_ + "/file/data", "File exists"},
  };
  for (const auto& [value, reason] : cases) {
    data_directory_.set(value);
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(log_, "Lumaquill could not prepare its data directory: " + reason + "\n");
  }
  EXPECT_TRUE(desktop_.windows.empty());
}

TEST_F(StartUpTest, TouchesNothingFromAnotherDirectory) {
  install_directory_ = install_directory_.parent_path();
  EXPECT_EQ(start(), 1);
  // The installation check comes before the data directory is created, so a refused start leaves
  // no trace there.
  EXPECT_TRUE(fs::is_empty(root_));
}

TEST_F(StartUpTest, NotesALegacyProfileOnce) {
  const std::string profile = root_ + "/old/com.lumaquill.desktop/EBWebView";
  const std::string marker = default_directory_ + "/.legacy-profile-migration.txt";
  local_app_data_.set(root_ + "/old");
  start();
  EXPECT_FALSE(fs::exists(marker));

  fs::create_directories(profile);
  start();
  EXPECT_TRUE(log_.starts_with("Existing legacy WebView2 profile preserved at " + profile +
                               "; migration was not attempted.\n"));
  EXPECT_EQ(platform::read_file(marker),
            "status=not_migrated\nsource=" + profile +
                "\nreason=WebView2 profile migration requires explicit user approval\n");

  // The marker's existence is what silences the note. Its edited text must survive, which shows
  // that the file is not written again.
  std::ofstream(marker) << "edited";
  start();
  EXPECT_THAT(log_, Not(HasSubstr("legacy")));
  EXPECT_EQ(platform::read_file(marker), "edited");
}

TEST_F(StartUpTest, NeedsAWindowLabelledMain) {
  desktop_.app_context.config.windows.at(0).label = "Main";
  automation::AutomationState automation_state;
  EXPECT_EQ(main_window_setup(desktop_, root_, automation_state).error(),
            "main window configuration is missing");
}

TEST(ContextThread, ReportsAFailureInsteadOfAborting) {
  // An exception that left a thread's function would end the whole process through std::terminate,
  // so it has to come back as an error.
  const auto context = build_context_on_thread([]() -> shell::Context { throw std::runtime_error("bad"); });
  EXPECT_THAT(context.error(), EndsWith("generated context panicked during creation: bad"));
}

TEST(LocalServices, AreTrustedForALoopbackAddressOnly) {
  const TemporaryDirectory directory;
  const auto find = [&](const char* url, const char* endpoint) {
    // Rewritten by each call. certificate.pem is still missing for the first one, which must
    // therefore find nothing.
    std::ofstream(directory.path() / "endpoint.json") << endpoint;
    return find_local_services(url, directory.path());
  };
  EXPECT_FALSE(find("https://localhost:47821", R"({"port": 5})"));

  std::ofstream(directory.path() / "certificate.pem") << "pem";
  const auto found = find("https://localhost:47821", R"({"port": 5})").value();
  EXPECT_EQ(std::tie(found.host, found.port, found.listening_port, found.certificate_pem),
            std::tuple("localhost", 47821, 5, "pem"));
  EXPECT_FALSE(find("https://localhost.example.com", R"({"port": 5})"));
  // An empty file, a port given as text, and a port above 65535.
  for (const char* damaged : {"", R"({"port": "5 --flag"})", R"({"port": 70000})"}) {
    EXPECT_FALSE(find("https://localhost:47821", damaged)) << damaged;
  }
}

}  // namespace
}  // namespace lumaquill::testing
