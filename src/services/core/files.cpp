#include "services/core/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/file.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

namespace fs = std::filesystem;

/// Writes the bytes, if any, and waits for the disk.
Result<void> write_and_sync(const Result<platform::File>& file, std::string_view bytes = {}) {
  RETURN_IF_FAILED(file);
  RETURN_IF_FAILED(file->write_all(bytes));
  if (::fsync(file->descriptor()) != 0) return failure("{}", platform::error_text(errno));
  return {};
}

Result<platform::File> open_path(const fs::path& path, int flags) {
  return platform::File::adopt(::open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR));
}

Result<void> replace_file(const fs::path& pending, const fs::path& file, std::string_view bytes) {
  RETURN_IF_FAILED(write_and_sync(open_path(pending, O_WRONLY | O_CREAT | O_EXCL), bytes));
  if (::rename(pending.c_str(), file.c_str()) != 0) return failure("{}", platform::error_text(errno));
  return write_and_sync(open_path(file.parent_path(), O_RDONLY | O_DIRECTORY));
}

}  // namespace

void make_private_directory(const fs::path& directory) {
  fs::create_directories(directory);
  fs::permissions(directory, fs::perms::owner_all);
}

void write_private_file(const fs::path& file, std::string_view bytes) {
  const auto pending = file.parent_path() / (".pending-" + random_uuid());
  const auto replaced = replace_file(pending, file, bytes);
  if (replaced) return;
  ::unlink(pending.c_str());
  throw std::runtime_error(file.string() + ": " + replaced.error());
}

std::optional<std::string> read_whole_file(const fs::path& file) {
  auto bytes = platform::read_file(file);
  return bytes ? std::optional(std::move(*bytes)) : std::nullopt;
}

}  // namespace lumaquill::services
