/*
 * Replaces files durably and reads them whole. New bytes go into a private file of their own,
 * which is flushed before it takes the target's name, so a reader finds the old content or the
 * new, never a part.
 */
#include "services/core/files.hpp"

#include <stdexcept>

#include "platform/file.hpp"
#include "platform/file_system.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

namespace fs = std::filesystem;

Result<void> replace_file(const fs::path& pending, const fs::path& file, std::string_view bytes) {
  const auto output = platform::File::create_private(pending);
  RETURN_IF_FAILED(output);
  RETURN_IF_FAILED(output->write_all(bytes));
  RETURN_IF_FAILED(output->flush_to_disk());
  return platform::rename_durably(pending, file);
}

}  // namespace

void make_private_directory(const fs::path& directory) {
  fs::create_directories(directory);
  // Applied to a directory that already existed as well.
  fs::permissions(directory, fs::perms::owner_all);
}

void write_private_file(const fs::path& file, std::string_view bytes) {
  // Beside the target, because a rename cannot cross file systems; the random name keeps
  // concurrent writers apart.
  const auto pending = file.parent_path() / (".pending-" + random_uuid());
  const auto replaced = replace_file(pending, file, bytes);
  if (replaced) return;
  std::ignore = platform::remove_file(pending);
  throw std::runtime_error(file.string() + ": " + replaced.error());
}

std::optional<std::string> read_whole_file(const fs::path& file) {
  auto bytes = platform::read_file(file);
  return bytes ? std::optional(std::move(*bytes)) : std::nullopt;
}

}  // namespace lumaquill::services
