#include "shell/qt/web_page.hpp"

#include <QInputDialog>
#include <QMessageBox>
#include <QSslCertificate>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

#include "platform/open_url.hpp"
#include "shell/qt/web_view.hpp"
#include "shell/routing.hpp"

namespace lumaquill::shell {
namespace {

constexpr QSize kPopUpSize(880, 700);

bool is_app_origin(const QUrl& url) {
  return is_app_address(url.toString().toStdString());
}

/// The app origin, and the documents that its pages fill themselves.
bool is_own_document(const QUrl& url) {
  if (url.scheme() == "blob") return is_app_origin(QUrl(url.path()));
  return url.isEmpty() || url.scheme() == "about" || is_app_origin(url);
}

void open_outside(const QUrl& url) {
  if (const auto opened = platform::open_url(url.toEncoded().toStdString()); !opened) {
    fmt::print(stderr, "Lumaquill could not open a link: {}\n", opened.error());
  }
}

/// Qt 6.4 leaves a window that a script opened without preferences, and the engine then crashes the whole
/// process when something written into it is first painted. A page that has begun a load has preferences, and
/// changing a setting passes them on to the adopted window at the next turn of the event loop.
void adopt_new_window(QWebEngineNewWindowRequest& request, QWebEngineView& view) {
  view.load(QUrl("about:blank"));
  request.openIn(view.page());
  view.settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
  QTimer::singleShot(1, &view, &QWidget::show);
}

/// The user has just picked the file or folder in a dialog, which is consent enough.
void decide_file_access(QWebEngineFileSystemAccessRequest request) {
  if (is_app_origin(request.origin())) {
    request.accept();
  } else {
    request.reject();
  }
}

/// Runs a dialog and gives true for its OK button. The text is the page's, so it is never read as markup.
bool ask(QWidget& parent, const QString& message, QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::NoIcon, parent.windowTitle(), message, buttons, &parent);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Ok;
}

}  // namespace

WebPage::WebPage(QWebEngineProfile& profile, std::optional<PinnedServer> pinned_server, QWidget& view)
    : QWebEnginePage(&profile, &view), pinned_server_(std::move(pinned_server)), view_(view) {
  connect(this, &QWebEnginePage::newWindowRequested, this, &WebPage::open_window);
  connect(this, &QWebEnginePage::featurePermissionRequested, this, &WebPage::decide_permission);
  connect(this, &QWebEnginePage::certificateError, this, &WebPage::decide_certificate);
  connect(this, &QWebEnginePage::fileSystemAccessRequested, decide_file_access);
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) {
  if (is_own_document(url)) return true;
  if (is_main_frame) open_outside(url);
  return false;
}

void WebPage::open_window(QWebEngineNewWindowRequest& request) {
  if (!is_own_document(request.requestedUrl())) return open_outside(request.requestedUrl());

  // As a child it closes with its opener, and does not keep the application running.
  auto* pop_up = new WebView(*profile(), pinned_server_, &view_);
  pop_up->setWindowFlag(Qt::Window);
  pop_up->setAttribute(Qt::WA_DeleteOnClose);
  pop_up->setWindowTitle(view_.windowTitle());
  pop_up->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                          kPopUpSize.boundedTo(view_.size()), view_.geometry()));
  connect(pop_up, &QWebEngineView::titleChanged, pop_up, &QWidget::setWindowTitle);
  connect(pop_up->page(), &QWebEnginePage::windowCloseRequested, pop_up, &QWidget::close);
  adopt_new_window(request, *pop_up);
}

void WebPage::decide_permission(const QUrl& origin, Feature feature) {
  const bool is_camera_or_microphone =
      feature == MediaAudioCapture || feature == MediaVideoCapture || feature == MediaAudioVideoCapture;
  const bool granted = is_camera_or_microphone && is_app_origin(origin);
  setFeaturePermission(origin, feature, granted ? PermissionGrantedByUser : PermissionDeniedByUser);
}

void WebPage::decide_certificate(QWebEngineCertificateError error) const {
  constexpr int kDefaultTlsPort = 443;
  const auto chain = error.certificateChain();
  const bool is_pinned =
      pinned_server_ && error.url().host().toStdString() == pinned_server_->host &&
      error.url().port(kDefaultTlsPort) == pinned_server_->port && !chain.isEmpty() &&
      !chain.first().isNull() &&
      chain.first() == QSslCertificate(QByteArray::fromStdString(pinned_server_->certificate_pem));
  if (is_pinned) {
    error.acceptCertificate();
  } else {
    error.rejectCertificate();
  }
}

void WebPage::javaScriptAlert(const QUrl&, const QString& message) {
  ask(view_, message, QMessageBox::Ok);
}

bool WebPage::javaScriptConfirm(const QUrl&, const QString& message) {
  return ask(view_, message, QMessageBox::Ok | QMessageBox::Cancel);
}

bool WebPage::javaScriptPrompt(const QUrl&, const QString& message, const QString& suggestion,
                               QString* answer) {
  bool accepted = false;
  const QString label = Qt::convertFromPlainText(message, Qt::WhiteSpaceNormal);
  *answer =
      QInputDialog::getText(&view_, view_.windowTitle(), label, QLineEdit::Normal, suggestion, &accepted);
  return accepted;
}

}  // namespace lumaquill::shell
