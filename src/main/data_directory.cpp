/*
 * Settles where the web view keeps its profile, makes that directory ready and locks it against a
 * second instance. Preparing comes first, because the lock file lies inside the directory.
 * Choosing the path, refusing it, creating it and redirecting temporary files follow one another,
 * and the first failure ends the sequence.
 */
#include "main/data_directory.hpp"

#include <cstdlib>

#include "main/install_directory.hpp"
#include "platform/directories.hpp"

namespace lumaquill {
namespace {

namespace fs = std::filesystem;
using platform::display_path;

constexpr char kMarkerFile[] = ".legacy-profile-migration.txt";
constexpr char kInstanceLockFile[] = ".instance.lock";

Result<fs::path> choose_data_directory() {
  // Unset and empty differ: an unset variable selects the default directory, an empty one is an
  // error. A relative path is refused too, since its meaning would change with the working
  // directory.
  const auto value = platform::environment_variable("LUMAQUILL_DATA_DIR");
  if (!value) return platform::application_data_directory() / "WebView";
  if (value->empty()) return failure("LUMAQUILL_DATA_DIR must not be empty");
  if (!fs::path(*value).is_absolute()) {
    return failure("LUMAQUILL_DATA_DIR must be an absolute path: {}", display_path(*value));
  }
  return *value;
}

/// An older profile is never copied, moved or deleted; a marker records, once, that it was left alone.
Result<void> note_legacy_profile(const fs::path& data_directory, std::ostream& diagnostics) {
  const fs::path profile = platform::local_app_data_directory() / "com.lumaquill.desktop" / "EBWebView";
  const fs::path marker_path = data_directory / kMarkerFile;
  // Nothing is written when there is no older profile or when the marker is already there, so the
  // notice below appears on one start and not on the next.
  if (!platform::something_exists(profile) || platform::something_exists(marker_path)) return {};

  const auto marker = platform::File::create_new(marker_path);
  RETURN_IF_FAILED(marker);
  RETURN_IF_FAILED(
      marker->write_all(fmt::format("status=not_migrated\n"
                                    "source={}\n"
                                    "reason=WebView2 profile migration requires explicit user approval\n",
                                    display_path(profile))));
  diagnostics << fmt::format(
      "Existing legacy WebView2 profile preserved at {}; migration was not attempted.\n",
      display_path(profile));
  return {};
}

}  // namespace

Result<fs::path> prepare_data_directory(std::ostream& diagnostics) {
  auto directory = choose_data_directory();
  RETURN_IF_FAILED(directory);
  // Tested before anything is created, so a refused path leaves no directory behind.
  if (is_on_drive_c(*directory)) {
    return failure("LUMAQUILL_DATA_DIR may not point to the C: drive: {}", display_path(*directory));
  }
  RETURN_IF_FAILED(platform::create_private_directories(*directory));

  const fs::path temporary = *directory / "Temp";
  RETURN_IF_FAILED(platform::create_private_directories(temporary));
  // The last argument replaces inherited values. All three names are set because libraries differ
  // in which one they consult.
  for (const char* variable : {"TEMP", "TMP", "TMPDIR"}) ::setenv(variable, temporary.c_str(), 1);

  // The marker is stored in the data directory, which therefore has to exist by now. A marker that
  // cannot be written fails the start.
  RETURN_IF_FAILED(note_legacy_profile(*directory, diagnostics));
  diagnostics << "Lumaquill WebView2 data directory: " << display_path(*directory) << '\n';
  diagnostics << "Lumaquill temporary directory: " << display_path(temporary) << '\n';
  return directory;
}

Result<platform::FileLock> claim_data_directory(const fs::path& directory) {
  // Two layers come back: a failed Result means the lock could not be tried, an empty value inside
  // it means that another process holds it. Only the second case tells the user to switch to the
  // open window.
  auto lock =
      platform::FileLock::try_acquire(directory / kInstanceLockFile, platform::FileLock::Mode::exclusive);
  RETURN_IF_FAILED(lock);
  if (!*lock)
    return failure("澜羽已在运行，数据目录 {} 正在使用；请切换到已打开的窗口", display_path(directory));
  return std::move(**lock);
}

}  // namespace lumaquill
