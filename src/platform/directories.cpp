/*
 * Derives the user's directories from environment variables, with fallbacks when these are of no
 * use, and creates directories on request. The lookups build on one another:
 * `absolute_path_variable` filters a variable, and `home_directory` and `data_home` supply the
 * defaults. Nothing is cached, so a changed environment shows in the next call.
 */
#include "platform/directories.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/file.hpp"
#include "support/text.hpp"

namespace lumaquill::platform {
namespace {

namespace fs = std::filesystem;

/// The conventions say to ignore a variable that holds a relative path.
std::optional<fs::path> absolute_path_variable(const char* name) {
  // An unset variable becomes an empty path, which is not absolute, so unset, empty and relative
  // values all give nothing.
  const fs::path path = environment_variable(name).value_or("");
  return path.is_absolute() ? std::optional(path) : std::nullopt;
}

// Tries HOME, then the user's entry in the password database, and settles for the root directory
// when there is no entry.
fs::path home_directory() {
  if (const auto home = absolute_path_variable("HOME")) return *home;
  const passwd* user = ::getpwuid(::getuid());
  return user ? user->pw_dir : "/";
}

fs::path data_home() {
  return absolute_path_variable("XDG_DATA_HOME").value_or(home_directory() / ".local/share");
}

}  // namespace

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

Result<fs::path> executable_path() {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  if (error) return tl::unexpected(error.message());
  return path;
}

fs::path application_data_directory() {
  return data_home() / "Lumaquill";
}

fs::path local_app_data_directory() {
  return absolute_path_variable("LOCALAPPDATA").value_or(data_home());
}

fs::path downloads_directory() {
  constexpr std::string_view kSetting = "XDG_DOWNLOAD_DIR=\"";
  constexpr std::string_view kBelowHome = "$HOME/";
  const fs::path settings = absolute_path_variable("XDG_CONFIG_HOME").value_or(home_directory() / ".config");
  // A settings file that cannot be read counts as empty and so leads to the default at the end.
  for (const std::string& line : split(read_file(settings / "user-dirs.dirs").value_or(""), '\n')) {
    if (!line.starts_with(kSetting)) continue;
    // For `XDG_DOWNLOAD_DIR="$HOME/Files"` the prefix takes 18 characters and the last quote is at
    // 29, so 11 characters remain: `$HOME/Files`. If the closing quote is missing, the length
    // wraps round to a huge number and the rest of the line is taken.
    const std::string value = line.substr(kSetting.size(), line.rfind('"') - kSetting.size());
    if (value.starts_with(kBelowHome)) return home_directory() / value.substr(kBelowHome.size());
    if (value.starts_with('/')) return value;
  }
  return home_directory() / "Downloads";
}

Result<void> create_private_directories(const fs::path& directory) {
  fs::path reached;
  for (const fs::path& name : directory) {
    // Goes from the top down: `/a/b` is tried as `/`, `/a` and `/a/b`.
    reached /= name;
    std::error_code ignored;
    if (::mkdir(reached.c_str(), S_IRWXU) == 0) continue;
    // Saved at once, since the check below makes system calls that may change `errno`. A failed
    // mkdir is accepted wherever a directory already stands.
    const int reason = errno;
    if (!fs::is_directory(reached, ignored)) return tl::unexpected(error_text(reason));
  }
  return {};
}

}  // namespace lumaquill::platform
