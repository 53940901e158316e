/*
 * Takes an installer address through three stages: checking it and deriving a file name, handing
 * it to the browser through the command dispatcher, and downloading from a local TLS server. The
 * browser is a script placed first in PATH, and the download server picks its reply from the
 * request path. Failures are compared by their Chinese text, so rewording a message means changing
 * the expectations here.
 */
#include "main/install_download.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <set>

#include "host/support/recording_desktop.hpp"
#include "main/command_table.hpp"
#include "main/install_address.hpp"
#include "platform/file.hpp"
#include "support/scoped_variable.hpp"
#include "support/temporary_directory.hpp"
#include "support/tls_server.hpp"

namespace lumaquill::testing {
namespace {

using ::testing::HasSubstr;

std::string name_for(const std::string& address, const std::string& version = "1.0") {
  // A failed address check skips the naming step and its message is returned in place of a name,
  // so one string comparison covers both outcomes.
  const auto name = check_download_address(address).and_then(
      [&](const Url& url) { return installer_file_name(url, "windows", version); });
  return name ? *name : name.error();
}

TEST(InstallerName, IsTheAddressesOwnOnlyWhenThatIsHarmless) {
  EXPECT_EQ(name_for("https://a.example/setup%20v1.exe"), "setup_v1.exe");
  EXPECT_EQ(name_for("https://a.example/x/Setup.EXE?token=1"), "Setup.EXE");
  // Escapes count in decoded form: %2e is a dot, %2f a slash, %5c a backslash and %00 a NUL. The
  // last name is 177 + 4 = 181 characters long.
  for (const std::string& hostile :
       std::vector<std::string>{"", "con.exe", "..exe", "file.msi", "%2e.exe", "a%2fb.exe", "..%5ca.exe",
                                "a%00.exe", std::string(177, 'a') + ".exe"}) {
    EXPECT_EQ(name_for("https://a.example/" + hostile), "Lumaquill-1.0.exe") << hostile;
  }
  // Each pair of dots becomes one underscore and the slash another, so ../1..2 turns into __1_2.
  EXPECT_EQ(name_for("https://a.example/", "../1..2"), "Lumaquill-__1_2.exe");
  // One underscore per character, not per byte: these three take nine bytes in UTF-8.
  EXPECT_EQ(name_for("https://a.example/", "新版本"), "Lumaquill-___.exe");
  EXPECT_EQ(name_for("https://a.example/", ""), "Lumaquill-new.exe");
}

TEST(InstallAddress, MustBePlainHttps) {
  EXPECT_EQ(name_for("http://a.example/a.exe"), "安装地址必须使用 HTTPS");
  EXPECT_EQ(name_for("https://user@a.example/a.exe"), "安装地址必须使用 HTTPS");
  EXPECT_EQ(name_for("https://a.example/a.exe#"), "安装包下载地址不能包含片段");
  EXPECT_EQ(name_for("https://a.example/a\u0085.exe"), "安装地址无效");
}

TEST(InstallAddress, TakesSpacesAsABrowserDoes) {
  // The outer spaces are dropped and the inner ones escaped in path, query and fragment alike.
  // This check lets a fragment pass, unlike the download check behind name_for.
  EXPECT_EQ(check_install_address(" https://a.example/a b?c d#e f ").value_or(Url{}).text,
            "https://a.example/a%20b?c%20d#e%20f");
  EXPECT_EQ(name_for("https://a.example/setup v1.exe"), "setup_v1.exe");
  EXPECT_EQ(name_for("https://a .example/setup.exe"), "安装地址无效");
}

TEST(OpenInstallUrl, KeepsTheWindowFreeWhileTheBrowserStarts) {
  using namespace std::chrono_literals;
  const TemporaryDirectory programs;
  const auto opened = programs.path() / "opened";
  // The script writes to a .part file and renames it, so the polling loop below cannot read a
  // half-written address. The sleep would hold up a caller that waited for the browser to end.
  std::ofstream(programs.path() / "xdg-open")
      << "#!/bin/sh\necho \"$1\" >'" << opened.native() << ".part'\nmv '" << opened.native() << ".part' '"
      << opened.native() << "'\nexec sleep 5\n";
  std::filesystem::permissions(programs.path() / "xdg-open", std::filesystem::perms::owner_all);
  const ScopedVariable path("PATH", programs.path().string() + ":" + std::getenv("PATH"));
  search_pack::SearchPackState search_pack_state("/unused");
  automation::AutomationState automation_state;
  RecordingDesktop desktop;
  desktop.dispatcher = command_dispatcher(search_pack_state, automation_state, "/");

  auto answer = desktop.invoke("open_install_url", {{"url", "https://a.example/setup v1.exe"}});
  EXPECT_EQ(answer.wait_for(0s), std::future_status::timeout) << "the invoking thread did not wait";
  EXPECT_EQ(answer.get(), Json(nullptr));
  for (const auto deadline = std::chrono::steady_clock::now() + 30s; !std::filesystem::exists(opened);)
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the browser was never asked";
  EXPECT_EQ(platform::read_file(opened), "https://a.example/setup%20v1.exe\n");
  desktop.finish_tasks();
}

/// "/3" is three redirects away from the installer.
Reply serve(const ReceivedRequest& request) {
  const auto target = request.target.substr(1);
  if (target == "short") return {.body = std::string(999, 'x'), .declared_length = 1000};
  if (target == "empty") return {};
  if (target == "missing") return {.status = 404, .body = "no"};
  if (target == "insecure") return {.status = 302, .headers = {{"Location", "http://localhost/0"}}};
  if (target == "0") return {.body = "installer"};
  return {.status = 302, .headers = {{"Location", "/" + std::to_string(std::stoi(target) - 1)}}};
}

// Runs downloads into a folder that already holds two older files. Members are built in
// declaration order: trust is obtained from server and so must follow it, and the constructor body
// can rely on both existing and folder.
class InstallDownload : public ::testing::Test {
 protected:
  InstallDownload() {
    for (const auto& name : existing) std::ofstream(folder.path() / name) << "older";
  }

  Json download(const std::string& target) {
    return run_install_download(*parse_url(server.url(target)), "setup.exe", folder.path());
  }

  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      names.insert(entry.path().filename());
    return names;
  }

  const std::set<std::string> existing = {"setup.exe", "setup (1).exe"};
  TemporaryDirectory folder;
  TlsServer server{serve};
  ScopedVariable trust = server.trust();
};

TEST_F(InstallDownload, FollowsFiveRedirectsAndReplacesNothing) {
  const auto event = download("/5");
  EXPECT_EQ(event["filename"], "setup (2).exe") << event;
  EXPECT_EQ(event["bytes"], 9);
  EXPECT_EQ(platform::read_file(event["path"].get<std::string>()), "installer");
  EXPECT_EQ(platform::read_file(folder.path() / "setup.exe"), "older");
  EXPECT_EQ(files().size(), 3u);
}

TEST_F(InstallDownload, LeavesNothingBehindWhenItFails) {
  // /6 needs one redirect more than the five that succeed above. /empty is a complete reply, yet a
  // body of no bytes counts as an incomplete installer.
  const std::pair<std::string, std::string> cases[] = {
      {"/6", "安装包下载重定向次数过多"},         {"/insecure", "HTTPS 地址"},
      {"/missing", "安装包下载失败（HTTP 404）"}, {"/short", "安装包下载不完整，请重试"},
      {"/empty", "安装包下载不完整，请重试"},
  };
  for (const auto& [target, message] : cases) {
    const auto event = download(target);
    EXPECT_EQ(event["status"], "failed") << target;
    EXPECT_THAT(event["message"].get<std::string>(), HasSubstr(message));
    // Comparing the whole set of names also catches a partial file left under a temporary name.
    EXPECT_EQ(files(), existing) << target;
  }
}

}  // namespace
}  // namespace lumaquill::testing
