/*
 * Takes a `flock` lock without waiting and keeps the open file in the returned object, because the
 * lock lasts only as long as the descriptor does.
 */
#include "platform/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace lumaquill::platform {

Result<std::optional<FileLock>> FileLock::try_acquire(const std::filesystem::path& path, Mode mode) {
  auto file = File::adopt(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
  RETURN_IF_FAILED(file);
  if (::flock(file->descriptor(), (mode == Mode::shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) {
    return FileLock(std::move(*file));
  }
  // A lock held elsewhere is an ordinary answer, kept apart from real errors.
  if (errno == EWOULDBLOCK) return std::nullopt;
  return tl::unexpected(error_text(errno));
}

}  // namespace lumaquill::platform
