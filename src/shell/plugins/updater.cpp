#include "shell/plugins/updater.hpp"

#include <mutex>

#include "platform/child_process.hpp"
#include "platform/file.hpp"
#include "shell/arguments.hpp"
#include "shell/context.hpp"
#include "shell/plugins/minisign.hpp"
#include "shell/plugins/page_scripts.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"
#include "support/version.hpp"

namespace lumaquill::shell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kProgressEvent = "shell://update-progress";
constexpr auto kTarget = "windows";
constexpr auto kArchitecture = "x86_64";
constexpr int kNoUpdateStatus = 204;
constexpr std::size_t kMaxRedirects = 5;
constexpr std::uint64_t kMaxManifestBytes = 1 << 20;
/// A package is held in memory, so that what is run is exactly what was verified.
constexpr std::uint64_t kMaxPackageBytes = 1 << 30;
constexpr std::size_t kProgressStepBytes = 256 << 10;
constexpr auto kCheckTimeout = 30s;
constexpr auto kDownloadTimeout = 30min;

struct Release {
  std::string url;
  std::string signature;
  /// Only ever a package whose signature held.
  std::optional<std::string> package;
};

Result<void> require_https(const Url& url, std::size_t visited = 0) {
  if (url.scheme != "https") return failure("更新地址必须使用 HTTPS");
  if (visited > kMaxRedirects) return failure("更新地址重定向次数过多");
  return {};
}

std::string text_of(const Json& manifest, std::string_view key) {
  const auto& value = member(manifest, key);
  return value.is_string() ? trim(value.get<std::string>()) : "";
}

class Updater {
 public:
  Updater(fs::path install_directory, std::optional<PinnedServer> pinned_server)
      : install_directory_(std::move(install_directory)), pinned_server_(std::move(pinned_server)) {}

  /// Null when nothing newer is published. The first endpoint that answers decides.
  Result<Json> check(const Invocation& call) {
    const auto& config = call.application.context().config;
    Result<Json> manifest = failure("未配置更新地址");
    for (const auto& endpoint : config.updater.endpoints) {
      if ((manifest = read_manifest(endpoint, config.version))) break;
    }
    if (!manifest || manifest->is_null()) return manifest;

    const auto version = text_of(*manifest, "version");
    Release release{text_of(*manifest, "url"), text_of(*manifest, "signature")};
    if (!parse_version(version) || release.url.empty() || release.signature.empty())
      return failure("更新信息无效");
    if (parse_version(version) <= parse_version(config.version)) return nullptr;

    const std::scoped_lock lock(offers_mutex_);
    offers_[version] = std::move(release);
    // Without a key no package can be verified, so the page says so instead of offering to install.
    return Json{{"version", version},
                {"currentVersion", config.version},
                {"rawJson", *manifest},
                {"installable", !config.updater.public_key.empty()}};
  }

  enum Steps { download = 1, install = 2 };

  Result<Json> run(const Invocation& call, int steps) {
    const auto version = string_argument(call, "version");
    RETURN_IF_FAILED(version);
    const std::unique_lock busy(busy_mutex_, std::try_to_lock);
    if (!busy) return failure("更新正在进行");
    auto release = offered(*version);
    RETURN_IF_FAILED(release);

    if (steps & download) RETURN_IF_FAILED(fetch_package(call, *release));
    if (steps & install) {
      if (!release->package) return failure("更新包尚未下载");
      RETURN_IF_FAILED(run_installer(*release->package, call.application.context().config.updater));
      call.application.restart();
    } else {
      const std::scoped_lock lock(offers_mutex_);
      offers_[*version] = std::move(*release);
    }
    return nullptr;
  }

 private:
  Result<Release> offered(const std::string& version) {
    const std::scoped_lock lock(offers_mutex_);
    const auto found = offers_.find(version);
    if (found == offers_.end()) return failure("更新信息已过期，请重新检查更新");
    return found->second;
  }

  Result<HttpResponse> get(const std::string& address, HttpOptions options) const {
    RETURN_IF_FAILED(parse_url(address).and_then([](const Url& url) { return require_https(url); }));
    options.allow_redirect = require_https;
    options.pinned_server = pinned_server_;
    auto response = send_http({.url = address}, options);
    if (!response) return tl::unexpected(response.error().message);
    if (!response->ok()) return failure("HTTP {}", response->status);
    return std::move(*response);
  }

  Result<Json> read_manifest(std::string endpoint, const std::string& current_version) const {
    endpoint = replace_all(replace_all(endpoint, "{{target}}", kTarget), "{{arch}}", kArchitecture);
    const auto response = get(replace_all(endpoint, "{{current_version}}", current_version),
                              {.total_timeout = kCheckTimeout, .max_body_bytes = kMaxManifestBytes});
    RETURN_IF_FAILED(response);
    if (response->status == kNoUpdateStatus) return nullptr;
    return parse_json(response->body).map_error([](const std::string&) {
      return std::string("更新信息无效");
    });
  }

  Result<void> fetch_package(const Invocation& call, Release& release) const {
    const auto& public_key = call.application.context().config.updater.public_key;
    if (public_key.empty()) return failure("此版本未配置更新签名公钥");
    const auto report = [&](std::string_view event, Json data) {
      call.application.emit_to(call.window_label, kProgressEvent,
                               {{"event", event}, {"data", std::move(data)}});
    };

    std::string package;
    std::size_t reported = 0;
    const auto report_progress = [&] {
      report("Progress", {{"chunkLength", package.size() - std::exchange(reported, package.size())}});
    };
    const auto on_head = [&](const HttpResponse& head) -> Result<void> {
      if (head.ok()) report("Started", {{"contentLength", head.content_length.value_or(0)}});
      return {};
    };
    const auto on_body = [&](std::string_view piece) -> Result<void> {
      package += piece;
      if (package.size() - reported >= kProgressStepBytes) report_progress();
      return {};
    };
    RETURN_IF_FAILED(get(release.url, {.total_timeout = kDownloadTimeout,
                                       .max_body_bytes = kMaxPackageBytes,
                                       .on_head = on_head,
                                       .on_body = on_body}));
    report_progress();

    RETURN_IF_FAILED(verify_minisign(package, release.signature, public_key));
    report("Finished", Json::object());
    release.package = std::move(package);
    return {};
  }

  /// The temporary directory lies in the data directory, which only this user can open.
  Result<void> run_installer(const std::string& package, const UpdaterSettings& settings) const {
    std::error_code error;
    const auto path = fs::temp_directory_path(error) / ("lumaquill-update-" + random_uuid());
    auto outcome =
        platform::File::create_new(path).and_then([&](const auto& file) { return file.write_all(package); });
    Result<bool> finished = false;
    if (outcome) {
      fs::permissions(path, fs::perms::owner_all, error);
      finished = platform::run_program_within(
          {path, "--" + settings.install_mode, "--install-dir", install_directory_},
          settings.install_time_limit);
    }
    fs::remove(path, error);
    if (outcome && finished && !*finished) {
      return failure("安装程序在 {} 秒内没有完成，已停止", settings.install_time_limit.count());
    }
    return outcome.and_then([&] { return finished.map([](bool) {}); })
        .map_error([](const std::string& reason) { return "安装程序未能完成：" + reason; });
  }

  fs::path install_directory_;
  std::optional<PinnedServer> pinned_server_;
  std::mutex busy_mutex_;
  std::mutex offers_mutex_;
  /// What the endpoint has offered, by version. The page names a version, never an address.
  std::map<std::string, Release> offers_;
};

}  // namespace

Plugin updater_plugin(fs::path install_directory, std::optional<PinnedServer> pinned_server) {
  const auto updater = std::make_shared<Updater>(std::move(install_directory), std::move(pinned_server));
  const auto running = [updater](int steps) {
    return std::bind(&Updater::run, updater, std::placeholders::_1, steps);
  };
  constexpr auto kTask = Command::Kind::asynchronous;
  return {"updater",
          make_dispatcher({{"check", kTask, std::bind_front(&Updater::check, updater)},
                           {"download", kTask, running(Updater::download)},
                           {"install", kTask, running(Updater::install)},
                           {"download_and_install", kTask, running(Updater::download | Updater::install)}}),
          plugin_page_script("updater.js")};
}

}  // namespace lumaquill::shell
