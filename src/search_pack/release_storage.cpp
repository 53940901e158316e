/*
 * Fetches the release manifest and the compressed artifact over HTTP, and holds both to their
 * limits while the bytes arrive. Both requests go through `get`, which checks the answer's head,
 * calls `begin_body` once it is accepted, and passes the body on in pieces to `take_piece`. An
 * error from either callback is returned like a failed transfer. `download_artifact` expects a
 * manifest that has been validated, because it builds the address from `artifact` and measures the
 * body against the manifest's size and digest.
 */
#include "search_pack/release_storage.hpp"

#include <boost/beast/http/status.hpp>

#include "platform/file.hpp"
#include "search_pack/expected_content.hpp"
#include "search_pack/explain.hpp"

namespace lumaquill::search_pack {
namespace {

using namespace std::chrono_literals;

// Both requests get the same limits, so the total has to suffice for a whole artifact as well as
// for a manifest.
constexpr auto kConnectTimeout = 15s;
constexpr auto kTotalTimeout = 180s;
constexpr const char* kUserAgent = "Lumaquill-Desktop/SearchPackV2";

/// What tells the two requests apart: what they accept, and how their failures are worded.
struct Transfer {
  const char* accept;
  const char* failed;
  const char* interrupted;
  // Shown alone, whereas the two texts above are followed by a detail.
  const char* redirected;
};

constexpr Transfer kManifestTransfer{"application/json", "搜索包清单读取失败", "搜索包清单读取中断",
                                     "搜索包清单地址发生了未授权跳转"};
constexpr Transfer kArtifactTransfer{"application/octet-stream", "搜索包下载失败", "搜索包下载中断",
                                     "搜索包下载地址发生了未授权跳转"};

/// "404 Not Found". The phrase is the standard one, since a server need not send any.
std::string status_text(int status) {
  namespace http = boost::beast::http;
  // A code that Beast does not know still yields a placeholder phrase, so any number can be
  // formatted.
  return fmt::format("{} {}", status, std::string(http::obsolete_reason(http::int_to_status(status))));
}

// A `rejected` message is returned without a prefix, so whatever produces one must word it in
// full.
std::string message_of(const HttpError& error, const Transfer& transfer) {
  switch (error.kind) {
    case HttpError::Kind::setup:
      return fmt::format("搜索包网络组件初始化失败：{}", error.message);
    case HttpError::Kind::rejected:
      return error.message;
    case HttpError::Kind::interrupted:
      return fmt::format("{}：{}", transfer.interrupted, error.message);
    default:
      return fmt::format("{}：{}", transfer.failed, error.message);
  }
}

using BeginBody = std::function<Result<void>(std::optional<std::uint64_t> declared_bytes)>;
using TakePiece = std::function<Result<void>(std::string_view)>;

/// Hands on the body of a successful answer from exactly this address.
Result<void> get(const ReleaseStorage& storage, const std::string& url, const Transfer& transfer,
                 const BeginBody& begin_body, const TakePiece& take_piece) {
  // The order matters: `begin_body` runs last, so an error page or a redirected answer never leads
  // to a file being created. The addresses are compared as exact text, so `url` must already be
  // spelled as the client would report it.
  const auto check_head = [&](const HttpResponse& response) -> Result<void> {
    if (!response.ok()) return failure("{}（{}）", transfer.failed, status_text(response.status));
    if (response.url.text != url) return tl::unexpected(transfer.redirected);
    return begin_body(response.content_length);
  };
  // `identity` asks for the bytes as they are stored, since a content coding would change the
  // length and digest that are compared with the manifest.
  const HttpRequest request{
      .url = url,
      .headers = {{"User-Agent", kUserAgent}, {"Accept", transfer.accept}, {"Accept-Encoding", "identity"}},
  };
  const HttpOptions options{
      .connect_timeout = kConnectTimeout,
      .total_timeout = kTotalTimeout,
      .on_head = check_head,
      .on_body = take_piece,
      .pinned_server = storage.pinned_server,
  };
  const auto response = send_http(request, options);
  if (!response) return tl::unexpected(message_of(response.error(), transfer));
  return {};
}

// An empty optional compares less than any number, so an undeclared length passes here and the
// limit is applied to the bytes received instead. Exactly 262144 bytes pass, and 262145 fail.
Result<void> check_manifest_size(std::optional<std::uint64_t> bytes) {
  if (bytes > kMaxManifestBytes) return failure("搜索包清单过大");
  return {};
}

}  // namespace

Result<SearchPackManifest> fetch_manifest(const ReleaseStorage& storage) {
  if (!prepare_tls()) return failure("搜索包安全网络组件初始化失败");
  std::string text;
  // The piece is added before the check, so the text can exceed the limit by at most the piece
  // that ends the transfer.
  const auto append = [&](std::string_view piece) {
    text += piece;
    return check_manifest_size(text.size());
  };
  RETURN_IF_FAILED(get(storage, storage.manifest_url(), kManifestTransfer, check_manifest_size, append));

  auto manifest = explain(parse_manifest(text), "搜索包清单格式错误：{}");
  RETURN_IF_FAILED(manifest);
  RETURN_IF_FAILED(validate_manifest(*manifest));
  return manifest;
}

// `destination` must not exist yet. After a failure it may hold part of the content, which this
// function does not delete.
Result<void> download_artifact(const ReleaseStorage& storage, const SearchPackManifest& manifest,
                               const std::filesystem::path& destination) {
  constexpr const char* kWrongSize = "搜索包压缩文件大小不符";
  const std::string url = storage.prefix + '/' + manifest.artifact;
  // An address that the parser rejects or would respell is refused, which also gives `get` the
  // exact spelling that its redirect check needs.
  if (const auto parsed = parse_url(url); !parsed || parsed->text != url)
    return failure("搜索包下载地址越界");

  // Stays empty until the head has been accepted; the later `file.value()` calls rely on
  // `create_file` having run first.
  std::optional<platform::File> file;
  ExpectedContent content(manifest.compressed_bytes, manifest.compressed_sha256);
  const auto create_file = [&](std::optional<std::uint64_t> declared_bytes) -> Result<void> {
    // If the manifest says 1000 bytes, a declared 999 fails before the file is created, while a
    // missing length goes on and is left to `content`.
    if (declared_bytes && declared_bytes != manifest.compressed_bytes) return tl::unexpected(kWrongSize);
    auto created = explain(platform::File::create_new(destination), "无法创建搜索包临时文件：{}");
    RETURN_IF_FAILED(created);
    file = std::move(*created);
    return {};
  };
  const auto save = [&](std::string_view piece) -> Result<void> {
    // Asked before writing, so a piece that `content` refuses never reaches the disk.
    if (!content.accept(piece)) return tl::unexpected(kWrongSize);
    return explain(file.value().write_all(piece), "搜索包临时文件写入失败：{}");
  };
  RETURN_IF_FAILED(get(storage, url, kArtifactTransfer, create_file, save));

  // The verdict on the whole content can only come now that no more pieces will arrive; success
  // therefore means both flushed and matching.
  RETURN_IF_FAILED(explain(file.value().flush_to_disk(), "搜索包临时文件落盘失败：{}"));
  if (!content.finish()) return failure("搜索包压缩文件校验失败");
  return {};
}

}  // namespace lumaquill::search_pack
