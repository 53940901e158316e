/*
 * Carries out operations on paths by thin calls to the system, turning each error number into
 * text. Copying and flushing go through `File`, which closes its descriptor on every way out.
 * Lasting storage is a separate step: copying does not flush, so a caller that needs it calls
 * `flush_to_disk`.
 */
#include "platform/file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/file.hpp"

namespace lumaquill::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyBufferBytes = 64 * 1024;

FileStatus::Kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileStatus::Kind::plain_file;
  return S_ISDIR(mode) ? FileStatus::Kind::plain_directory : FileStatus::Kind::other;
}

}  // namespace

Result<FileStatus> file_status(const fs::path& path) {
  struct stat status {};
  // `lstat` describes a link itself, so a link to a regular file is of kind `other`, and its size
  // is that of the link.
  if (::lstat(path.c_str(), &status) != 0) return tl::unexpected(error_text(errno));
  return FileStatus{kind_of(status.st_mode), static_cast<std::uint64_t>(status.st_size)};
}

bool is_plain_file(const fs::path& path) {
  const auto status = file_status(path);
  return status && status->kind == FileStatus::Kind::plain_file;
}

Result<std::uint64_t> free_bytes(const fs::path& path) {
  struct statvfs volume {};
  if (::statvfs(path.c_str(), &volume) != 0) return tl::unexpected(error_text(errno));
  // Counts the blocks open to ordinary users, in units of the fragment size: 1000 blocks of 4096
  // bytes give 4,096,000. The first factor is widened so that the product is computed in 64 bits.
  return std::uint64_t{volume.f_bavail} * volume.f_frsize;
}

Result<void> remove_file(const fs::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return tl::unexpected(error_text(errno));
  return {};
}

Result<void> copy_to_new_file(const fs::path& source, const fs::path& destination) {
  // Opened before the destination is created, so a missing source leaves no empty file behind.
  const auto input = File::open_for_reading(source);
  RETURN_IF_FAILED(input);
  const auto output = File::create_new(destination);
  RETURN_IF_FAILED(output);
  std::array<char, kCopyBufferBytes> buffer;
  while (true) {
    const auto block = input->read_block(buffer);
    RETURN_IF_FAILED(block);
    if (block->empty()) return {};
    RETURN_IF_FAILED(output->write_all(*block));
  }
}

Result<void> flush_to_disk(const fs::path& path) {
  // Opening for reading is enough for a flush, and is the only way that also works for a
  // directory.
  return File::open_for_reading(path).and_then(&File::flush_to_disk);
}

Result<void> rename_durably(const fs::path& source, const fs::path& destination) {
  if (::rename(source.c_str(), destination.c_str()) != 0) return tl::unexpected(error_text(errno));
  // The new name is an entry in the directory, so the directory is what gets flushed. The file's
  // content is not, and has to be flushed before the call if it must last too. `destination` needs
  // a directory part, as an empty parent cannot be opened. A failure here comes after the rename
  // has taken place.
  return flush_to_disk(destination.parent_path());
}

Result<void> rename_without_replacing(const fs::path& source, const fs::path& destination) {
  // The kernel checks and renames in one step, so no other process can create the destination in
  // between.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) return {};
  return tl::unexpected(error_text(errno));
}

}  // namespace lumaquill::platform
