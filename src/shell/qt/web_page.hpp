#pragma once

#include <QWebEnginePage>
#include <optional>

#include "support/http_client.hpp"

namespace lumaquill::shell {

/// A page that stays on the app origin, and decides what a browser would ask its user.
class WebPage final : public QWebEnginePage {
 public:
  WebPage(QWebEngineProfile& profile, std::optional<PinnedServer> pinned_server, QWidget& view);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& suggestion,
                        QString* answer) override;

 private:
  void open_window(QWebEngineNewWindowRequest& request);
  void decide_permission(const QUrl& origin, Feature feature);
  void decide_certificate(QWebEngineCertificateError error) const;

  std::optional<PinnedServer> pinned_server_;
  QWidget& view_;
};

}  // namespace lumaquill::shell
