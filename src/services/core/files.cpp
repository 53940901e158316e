#include "services/core/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

namespace fs = std::filesystem;

class OpenFile {
 public:
  OpenFile(const fs::path& path, int flags)
      : path_(path), descriptor_(::open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR)) {
    if (descriptor_ < 0) fail();
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() { ::close(descriptor_); }

  void write(std::string_view bytes) const {
    while (!bytes.empty()) {
      const auto written = ::write(descriptor_, bytes.data(), bytes.size());
      if (written < 0 && errno != EINTR) fail();
      if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  void sync() const {
    if (::fsync(descriptor_) != 0) fail();
  }

 private:
  [[noreturn]] void fail() const { throw std::system_error(errno, std::generic_category(), path_.string()); }

  fs::path path_;
  int descriptor_;
};

}  // namespace

void make_private_directory(const fs::path& directory) {
  fs::create_directories(directory);
  fs::permissions(directory, fs::perms::owner_all);
}

void write_private_file(const fs::path& file, std::string_view bytes) {
  const auto pending = file.parent_path() / (".pending-" + random_uuid());
  try {
    const OpenFile output(pending, O_WRONLY | O_CREAT | O_EXCL);
    output.write(bytes);
    output.sync();
    fs::rename(pending, file);
  } catch (...) {
    std::error_code ignored;
    fs::remove(pending, ignored);
    throw;
  }
  OpenFile(file.parent_path(), O_RDONLY | O_DIRECTORY).sync();
}

std::optional<std::string> read_whole_file(const fs::path& file) {
  const std::ifstream input(file, std::ios::binary);
  if (!input) return std::nullopt;
  std::ostringstream bytes;
  bytes << input.rdbuf();
  return std::move(bytes).str();
}

}  // namespace lumaquill::services
