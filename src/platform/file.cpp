/*
 * Wraps a file descriptor in an owning object and reads and writes through it without buffering.
 * The functions that open a file pass the result through `adopt`, where a negative descriptor
 * becomes a failure. A descriptor of -1 marks an object that owns nothing, which is how moving and
 * closing avoid a double close. The reading and writing methods are const, yet they advance the
 * file position that the kernel keeps.
 */
#include "platform/file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "support/text.hpp"

namespace lumaquill::platform {
namespace {

// O_EXCL makes the open fail when the name is taken, so existing content is never overwritten.
constexpr int kCreateNewFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr mode_t kReadWriteBeforeUmask = 0666;
constexpr std::size_t kReadBufferBytes = 64 * 1024;

}  // namespace

Result<File> File::adopt(int descriptor) {
  // Reads `errno`, so nothing that could change it may run between the system call and `adopt`.
  if (descriptor < 0) return tl::unexpected(error_text(errno));
  return File(descriptor);
}

Result<File> File::create_new(const std::filesystem::path& path) {
  return adopt(::open(path.c_str(), kCreateNewFlags, kReadWriteBeforeUmask));
}

Result<File> File::create_private(const std::filesystem::path& path) {
  return adopt(::open(path.c_str(), kCreateNewFlags, S_IRUSR | S_IWUSR));
}

Result<File> File::open_for_reading(const std::filesystem::path& path) {
  return adopt(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

File& File::operator=(File&& other) noexcept {
  // The old descriptor moves into `other` and is closed when that object goes. Assigning an object
  // to itself changes nothing.
  std::swap(descriptor_, other.descriptor_);
  return *this;
}

Result<void> File::write_all(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t count = TEMP_FAILURE_RETRY(::write(descriptor_, bytes.data(), bytes.size()));
    if (count < 0) return tl::unexpected(error_text(errno));
    // One write may take less than it was offered: if 60 of 100 bytes are taken, the next round
    // offers the other 40. After a failure, earlier parts are already in the file.
    bytes.remove_prefix(count);
  }
  return {};
}

Result<std::string> File::read_to_end() const {
  std::string bytes;
  std::array<char, kReadBufferBytes> buffer;
  while (true) {
    const auto block = read_block(buffer);
    RETURN_IF_FAILED(block);
    // Only an empty block means the end; a short one does not.
    if (block->empty()) return bytes;
    bytes += *block;
  }
}

// The result points into `buffer`, so it holds only until the buffer is reused or gone. `buffer`
// must not be empty, or the result would look like the end of the file.
Result<std::string_view> File::read_block(std::span<char> buffer) const {
  const ssize_t count = TEMP_FAILURE_RETRY(::read(descriptor_, buffer.data(), buffer.size()));
  if (count < 0) return tl::unexpected(error_text(errno));
  return std::string_view(buffer.data(), count);
}

Result<void> File::flush_to_disk() const {
  if (::fsync(descriptor_) != 0) return tl::unexpected(error_text(errno));
  return {};
}

void File::close() {
  // The member is reset to -1, so a second call cannot close a number that meanwhile belongs to
  // another file.
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

Result<std::string> read_file(const std::filesystem::path& path) {
  const auto file = File::open_for_reading(path);
  RETURN_IF_FAILED(file);
  return file->read_to_end();
}

bool something_exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

std::string display_path(const std::filesystem::path& path) {
  return to_valid_utf8(path.native());
}

std::string error_text(int code) {
  return std::generic_category().message(code);
}

}  // namespace lumaquill::platform
