#include "shell/qt/engine.hpp"

#include <unistd.h>

#include <QDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include "platform/directories.hpp"
#include "platform/file.hpp"
#include "shell/qt/asset_server.hpp"
#include "shell/routing.hpp"
#include "support/text.hpp"

namespace lumaquill::shell {
namespace {

constexpr char kEngineSwitchesVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

QByteArray app_scheme() {
  return {kAppScheme.data(), std::ssize(kAppScheme)};
}

/// Goes in front, so that a switch in the user's own variable wins.
void add_engine_switch(const std::string& text) {
  qputenv(kEngineSwitchesVariable,
          (QByteArray::fromStdString(text) + ' ' + qgetenv(kEngineSwitchesVariable)).trimmed());
}

void apply_settings(QWebEngineSettings& settings) {
  settings.setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  settings.setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
  // The engine grants writing through `navigator.clipboard` only together with reading.
  settings.setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
  settings.setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  settings.setAttribute(QWebEngineSettings::ScrollAnimatorEnabled, true);
  settings.setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
  settings.setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  settings.setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  settings.setDefaultTextEncoding("utf-8");
}

/// The engine has already chosen a name that no file in the directory has.
void save_download(QWebEngineDownloadRequest* download) {
  QDir().mkpath(download->downloadDirectory());
  download->accept();
}

}  // namespace

void prepare_engine(const std::optional<PinnedServer>& pinned_server) {
  QWebEngineUrlScheme scheme(app_scheme());
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);

  // For the engine's own texts, such as the messages of form validation.
  add_engine_switch("--lang=zh-CN");
  // Otherwise localStorage may reach the disk minutes late, and a crash would lose those minutes.
  add_engine_switch("--enable-aggressive-domstorage-flushing");
  // The engine refuses to start its sandbox for root.
  if (::geteuid() == 0) add_engine_switch("--no-sandbox");
  if (pinned_server) {
    // The engine would log an error for each connection, before it asks us about the certificate.
    add_engine_switch("--log-level=3");
    add_engine_switch(fmt::format("\"--host-resolver-rules=MAP {}:{} 127.0.0.1:{}\"", pinned_server->host,
                                  pinned_server->port, pinned_server->listening_port));
  }
}

Result<std::unique_ptr<QWebEngineProfile>> create_profile(const std::filesystem::path& data_directory,
                                                          AssetTable assets) {
  // Qt would silently keep the storage under another name.
  if (!is_valid_utf8(data_directory.native())) {
    return failure("the web view cannot use {}: not valid Unicode", platform::display_path(data_directory));
  }
  auto profile = std::make_unique<QWebEngineProfile>("main");
  profile->setPersistentStoragePath(QString::fromStdString(data_directory / "Profile"));
  profile->setCachePath(QString::fromStdString(data_directory / "Cache"));
  profile->setDownloadPath(QString::fromStdString(platform::downloads_directory()));
  profile->installUrlSchemeHandler(app_scheme(), new AssetServer(assets, profile.get()));
  apply_settings(*profile->settings());
  QObject::connect(profile.get(), &QWebEngineProfile::downloadRequested, save_download);
  return profile;
}

}  // namespace lumaquill::shell
