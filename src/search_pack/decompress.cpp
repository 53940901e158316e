/*
 * Streams a gzip file into a new database file in blocks, so memory use does not grow with the
 * pack. `GzipReader` refills its input and inflates into a fixed buffer, and each block passes
 * through `ExpectedContent` before it is written. The size is thus held during the work, while the
 * digest is judged once at the end.
 */
#include "search_pack/decompress.hpp"

#include <zlib.h>

#include <array>

#include "platform/file.hpp"
#include "search_pack/expected_content.hpp"
#include "search_pack/explain.hpp"

namespace lumaquill::search_pack {
namespace {

constexpr std::size_t kInputBytes = 32 * 1024;
constexpr std::size_t kOutputBytes = 64 * 1024;
/// Adding 16 is how zlib is told to expect gzip's header and to check its trailer.
constexpr int kGzipWindowBits = MAX_WBITS + 16;

/// Reads the first gzip member of a file.
class GzipReader {
 public:
  explicit GzipReader(platform::File file) : file_(std::move(file)) {
    // A failed set-up is kept in `outcome_`, and the first `read_block` reports it.
    outcome_ = inflateInit2(&stream_, kGzipWindowBits);
  }
  // zlib's internal state points back at the `z_stream`, so a copy at another address would not
  // work.
  GzipReader(const GzipReader&) = delete;
  GzipReader& operator=(const GzipReader&) = delete;
  ~GzipReader() { inflateEnd(&stream_); }

  /// The next bytes, valid until the next call. None means the end.
  Result<std::string_view> read_block() {
    stream_.next_out = reinterpret_cast<Bytef*>(output_.data());
    stream_.avail_out = output_.size();
    // Runs until the buffer is full, the member ends or an error occurs. On a call after the end
    // the loop is skipped, so the block comes out empty.
    while (outcome_ == Z_OK && stream_.avail_out > 0) {
      if (stream_.avail_in == 0) RETURN_IF_FAILED(refill());
      outcome_ = inflate(&stream_, Z_NO_FLUSH);
    }
    if (outcome_ != Z_OK && outcome_ != Z_STREAM_END) {
      return tl::unexpected(stream_.msg ? stream_.msg : zError(outcome_));
    }
    return std::string_view(output_.data(), output_.size() - stream_.avail_out);
  }

 private:
  Result<void> refill() {
    const auto block = file_.read_block(input_);
    RETURN_IF_FAILED(block);
    // Input is asked for only while the member is unfinished, so none left means a truncated file.
    if (block->empty()) return failure("unexpected end of file");
    stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
    stream_.avail_in = block->size();
    return {};
  }

  platform::File file_;
  z_stream stream_{};
  int outcome_;
  std::array<char, kInputBytes> input_;
  std::array<char, kOutputBytes> output_;
};

}  // namespace

Result<void> decompress_pending_database(const std::filesystem::path& artifact,
                                         const std::filesystem::path& database,
                                         const SearchPackManifest& manifest) {
  auto input = explain(platform::File::open_for_reading(artifact), "无法读取搜索包压缩文件：{}");
  RETURN_IF_FAILED(input);
  const auto output = explain(platform::File::create_new(database), "无法创建搜索数据库临时文件：{}");
  RETURN_IF_FAILED(output);

  GzipReader reader(std::move(*input));
  ExpectedContent content(manifest.uncompressed_bytes, manifest.database_sha256);
  while (true) {
    const auto block = explain(reader.read_block(), "搜索包解压失败：{}");
    RETURN_IF_FAILED(block);
    if (block->empty()) break;
    if (!content.accept(*block)) return failure("搜索数据库解压后大小不符");
    RETURN_IF_FAILED(explain(output->write_all(*block), "搜索数据库临时文件写入失败：{}"));
  }
  RETURN_IF_FAILED(explain(output->flush_to_disk(), "搜索数据库临时文件落盘失败：{}"));
  // Also catches a database that ended too early, since bytes are then still missing.
  if (!content.finish()) return failure("搜索数据库校验失败");
  return {};
}

}  // namespace lumaquill::search_pack
