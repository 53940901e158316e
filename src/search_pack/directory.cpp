/*
 * Finds, prepares and guards the directory that holds the packs. Its path is resolved only as far
 * as the parent of the application's directory, and the check before use then refuses a link
 * anywhere along the path. Lock files must be regular files, and a busy lock becomes a message to
 * try again later.
 */
#include "search_pack/directory.hpp"

#include "platform/directories.hpp"
#include "platform/file_system.hpp"
#include "search_pack/explain.hpp"

namespace lumaquill::search_pack {
namespace {

namespace fs = std::filesystem;
using platform::display_path;
using platform::FileLock;
using Kind = platform::FileStatus::Kind;

Result<void> check_ancestors(fs::path path) {
  // For /a/b/c this checks /a/b, /a and /, and stops there because the root has no relative part.
  // The starting path itself is left to the caller.
  while (path.has_relative_path()) {
    path = path.parent_path();
    const auto status = platform::file_status(path);
    if (!status) return failure("无法检查离线搜索包目录 {}：{}", display_path(path), status.error());
    if (status->kind != Kind::plain_directory) {
      return failure("离线搜索包路径包含不安全的重解析目录：{}", display_path(path));
    }
  }
  return {};
}

Result<std::optional<FileLock>> try_lock_file(const fs::path& path, FileLock::Mode mode) {
  std::error_code error;
  // Looks at the name itself without following it, so a link in place of the lock file is refused
  // below.
  const fs::file_type type = fs::symlink_status(path, error).type();
  // Tested before `error`, which may be set for a missing file too; absence is normal on first
  // use.
  if (type == fs::file_type::not_found) {
    return explain(FileLock::try_acquire(path, mode), "无法创建搜索包进程锁：{}");
  }
  if (error) return failure("无法检查搜索包进程锁：{}", error.message());
  if (type != fs::file_type::regular) return failure("搜索包进程锁不是安全的普通文件");
  return explain(FileLock::try_acquire(path, mode), "无法打开搜索包进程锁：{}");
}

}  // namespace

fs::path search_pack_directory() {
  // Many systems reach the home directory through a symbolic link. That much is resolved here, so that
  // only links among the application's own directories are refused.
  const fs::path application = platform::application_data_directory();
  std::error_code error;
  const fs::path data_home = fs::weakly_canonical(application.parent_path(), error);
  // If resolving fails, the path is used as it stands, and `ensure_search_pack_dir` then refuses
  // any link in it.
  return (error ? application : data_home / application.filename()) / "SearchPacks";
}

Result<void> ensure_search_pack_dir(const fs::path& directory) {
  if (const auto created = platform::create_private_directories(directory); !created) {
    return failure("无法创建离线搜索包目录 {}：{}", display_path(directory), created.error());
  }
  const auto status = explain(platform::file_status(directory), "无法检查离线搜索包目录：{}");
  RETURN_IF_FAILED(status);
  if (status->kind != Kind::plain_directory) return failure("离线搜索包目录不安全，请检查本机存储设置");
  return check_ancestors(directory);
}

Result<FileLock> open_process_lock(const fs::path& directory, std::string_view name, FileLock::Mode mode) {
  auto lock = try_lock_file(directory / name, mode);
  RETURN_IF_FAILED(lock);
  if (lock->has_value()) return std::move(**lock);
  // Only an exclusive holder can block a shared request, so this message can speak of an update.
  if (mode == FileLock::Mode::shared) return failure("离线搜索包正在更新，请稍后重试");
  return failure("另一个澜羽窗口正在更新搜索包，请稍后重试");
}

Result<void> remove_if_present(const fs::path& path) {
  const auto removed = platform::remove_file(path);
  if (!removed) return failure("无法清理搜索包临时文件 {}：{}", display_path(path), removed.error());
  return {};
}

}  // namespace lumaquill::search_pack
