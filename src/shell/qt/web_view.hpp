#pragma once

#include <QWebEngineView>
#include <optional>

#include "support/http_client.hpp"

namespace lumaquill::shell {

/// A window that shows a `WebPage`, with printing, full screen and an editing menu.
class WebView : public QWebEngineView {
 public:
  WebView(QWebEngineProfile& profile, const std::optional<PinnedServer>& pinned_server, QWidget* parent);

  /// Leaving full screen brings back the earlier state, maximised or not.
  void set_fullscreen(bool fullscreen);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace lumaquill::shell
