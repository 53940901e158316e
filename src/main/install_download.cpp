/*
 * Serves the page's two installer commands: one passes an address to the system's opener, the
 * other downloads a file. The download command checks its arguments and the folder before it
 * answers, then leaves the transfer to a spawned job that reports by event. The transfer writes to
 * a temporary file, compares the length, flushes, and only then renames to a free name. The HTTP
 * client drives it through callbacks, which share the file and the byte counts with save() through
 * the object's fields.
 */
#include "main/install_download.hpp"

#include <unistd.h>

#include <atomic>

#include "main/configuration.hpp"
#include "main/install_address.hpp"
#include "platform/directories.hpp"
#include "platform/file.hpp"
#include "platform/file_system.hpp"
#include "platform/open_url.hpp"
#include "shell/arguments.hpp"
#include "support/http_client.hpp"

namespace lumaquill {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kDownloadEvent = "lumaquill://install-download";
constexpr auto kTotalTimeout = 600s;
constexpr std::size_t kMaxRedirects = 5;
constexpr int kRenameAttempts = 5;

// A redirect has to meet the same rules as the first address, or a permitted address could lead to
// a plain HTTP one. A `visited` of 5 still passes, 6 does not.
Result<void> allow_redirect(const Url& target, std::size_t visited) {
  if (!check_download_address(target.text))
    return failure("安装包重定向地址必须使用不含用户信息和片段的 HTTPS 地址");
  if (visited > kMaxRedirects) return failure("安装包下载重定向次数过多");
  return {};
}

// With `a.exe` taken it tries `a (1).exe`, then `a (2).exe`. The answer holds only for the moment
// of the test, so the caller must still rename without replacing.
fs::path unique_path(const fs::path& folder, const fs::path& name) {
  auto path = folder / name;
  for (int number = 1; platform::something_exists(path); ++number) {
    path = folder / fmt::format("{} ({}){}", name.stem().string(), number, name.extension().string());
  }
  return path;
}

/// One download. Its temporary file goes with it, unless it was renamed.
class Download {
 public:
  Download(const fs::path& folder, const std::string& name) : folder_(folder), name_(name) {}
  // A copy would remove the same temporary file a second time, and the callbacks are bound to this
  // very object.
  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;

  ~Download() {
    std::error_code ignored;
    // `file_` is set only after the file was created here, so a file that already had the name is
    // left alone. After a successful rename the old path is gone and the removal does nothing.
    if (file_) fs::remove(temporary_, ignored);
  }

  Result<fs::path> save(const Url& address) {
    const auto response =
        send_http({.url = address.text}, {.total_timeout = kTotalTimeout,
                                          .allow_redirect = allow_redirect,
                                          .on_head = std::bind_front(&Download::begin, this),
                                          .on_body = std::bind_front(&Download::append, this),
                                          .pinned_server = local_services()});
    // Covers refusals by the callbacks too, as their messages come back through the client's
    // error.
    if (!response) return tl::unexpected(describe(response.error()));
    // The zero test also guards the lines below: bytes are counted only in append(), so a count
    // above zero means that `file_` holds a file.
    if (bytes_ == 0 || is_short()) return failure("{}", kIncomplete);
    // Flushed before the rename, so the final name does not appear for data that has not reached
    // the disk.
    if (const auto flushed = file_->flush_to_disk(); !flushed)
      return failure("安装包保存失败：{}", flushed.error());
    file_->close();
    return move_into_place();
  }

  [[nodiscard]] std::uint64_t bytes() const { return bytes_; }

 private:
  static constexpr auto kIncomplete = "安装包下载不完整，请重试";

  Result<void> begin(const HttpResponse& head) {
    static std::atomic<std::uint64_t> counter = 0;
    // An error status ends here, before a file exists, so an error page is never saved as an
    // installer.
    if (!head.ok()) return failure("安装包下载失败（HTTP {}）", head.status);
    // Checks the address that actually answered, which may not be the one that was asked for.
    RETURN_IF_FAILED(check_download_address(head.url.text));
    declared_ = head.content_length;

    const std::chrono::nanoseconds now = std::chrono::system_clock::now().time_since_epoch();
    if (now < 0ns) return failure("系统时间无效");
    // Process, time and counter keep names apart between processes, runs and parallel downloads,
    // as in `.a.exe.4242.<nanoseconds>.0.part`. With a name of 180 bytes the whole stays below
    // 255, a common limit of file systems.
    temporary_ = folder_ / fmt::format(".{}.{}.{}.{}.part", name_, ::getpid(), now.count(), counter++);
    auto file = platform::File::create_new(temporary_);
    if (!file) return failure("无法在「下载」文件夹创建临时文件：{}", file.error());
    file_ = std::move(*file);
    return {};
  }

  Result<void> append(std::string_view piece) {
    if (const auto written = file_->write_all(piece); !written)
      return failure("安装包写入失败：{}", written.error());
    // Counted only after the write succeeded, so the total is what the file received.
    bytes_ += piece.size();
    return {};
  }

  // True for too many bytes as well as too few. Without a declared length it is false, and only an
  // empty body is noticed.
  [[nodiscard]] bool is_short() const { return declared_ && *declared_ != bytes_; }

  [[nodiscard]] std::string describe(const HttpError& error) const {
    using enum HttpError::Kind;
    // A rejected request carries a message that is already complete, so it gets no prefix.
    if (error.kind == rejected) return error.message;
    if (error.kind == setup) return "无法初始化安装包下载：" + error.message;
    if (error.kind != interrupted) return "安装包下载失败：" + error.message;
    // If 1000 bytes were declared and the connection drops after 400, the user reads the same text
    // as for an incomplete file. A timeout keeps its own message.
    return is_short() && !error.timed_out ? kIncomplete : "安装包下载中断：" + error.message;
  }

  /// Another download may take the free name first; the rename then fails rather than replace its file.
  Result<fs::path> move_into_place() {
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
      const auto target = unique_path(folder_, name_);
      const auto renamed = platform::rename_without_replacing(temporary_, target);
      if (renamed) return target;
      // If the target exists now, another download took the name, and the next round picks a new
      // number. If it does not, the rename failed for some other reason and trying again would not
      // help.
      if (!platform::something_exists(target)) return failure("安装包保存失败：{}", renamed.error());
    }
    return failure("同名安装包正在保存，请重试");
  }

  fs::path folder_;
  std::string name_;
  fs::path temporary_;
  std::optional<platform::File> file_;
  std::optional<std::uint64_t> declared_;
  std::uint64_t bytes_ = 0;
};

Result<fs::path> usable_downloads_directory() {
  const auto folder = platform::downloads_directory();
  std::error_code unusable;
  // A new account on Linux has no such folder until something is saved there.
  if (folder.is_absolute()) fs::create_directory(folder, unusable);
  if (!folder.is_absolute() || !fs::is_directory(folder, unusable)) {
    return failure("系统「下载」文件夹不可用，请检查文件夹位置和访问权限");
  }
  return folder;
}

}  // namespace

Json run_install_download(const Url& address, const std::string& name, const fs::path& folder) {
  Download download(folder, name);
  const auto path = download.save(address);
  if (!path)
    return {{"status", "failed"}, {"filename", name}, {"path", ""}, {"bytes", 0}, {"message", path.error()}};
  // Both outcomes have the same five keys, so the page can read them alike. A failure names the
  // requested file, a success the one actually written, which may carry a number.
  return {{"status", "completed"},
          {"filename", path->filename().string()},
          {"path", platform::display_path(*path)},
          {"bytes", download.bytes()},
          {"message", ""}};
}

Result<Json> open_install_url(const shell::Invocation& call) {
  const auto address = shell::string_argument(call, "url").and_then(check_install_address);
  RETURN_IF_FAILED(address);
  if (!platform::open_url(address->text)) return failure("无法打开链接，请检查默认浏览器设置");
  // Success has nothing to tell, so the page receives a JSON null.
  return nullptr;
}

Result<Json> download_install_artifact(const shell::Invocation& call) {
  const auto url = shell::string_argument(call, "url");
  RETURN_IF_FAILED(url);
  const auto system = shell::string_argument(call, "platform");
  RETURN_IF_FAILED(system);
  const auto version = shell::string_argument(call, "version");
  RETURN_IF_FAILED(version);

  const auto address = check_download_address(*url);
  RETURN_IF_FAILED(address);
  const auto name = installer_file_name(*address, *system, *version);
  RETURN_IF_FAILED(name);
  const auto folder = usable_downloads_directory();
  RETURN_IF_FAILED(folder);

  // The job outlasts this call, so address, name and folder are copied into it. The application is
  // captured by reference and must live until the job has ended.
  call.application.spawn([&application = call.application, address, name, folder] {
    application.emit_to("main", kDownloadEvent, run_install_download(*address, *name, *folder));
  });
  // This is the requested name; if it is taken by the time of the rename, the final one is known
  // only from the event.
  return Json{{"filename", *name}, {"folder", platform::display_path(*folder)}};
}

}  // namespace lumaquill
