/*
 * Builds a browser window around one page. The constructor installs the page first, because the
 * full-screen connection is made on the object that page() returns at that moment. The page's own
 * requests and the Escape action both end in that one handler, which keeps the window state and
 * the action in step.
 */
#include "shell/qt/web_view.hpp"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineFullScreenRequest>

#include "shell/qt/printing.hpp"
#include "shell/qt/web_page.hpp"

namespace lumaquill::shell {

WebView::WebView(QWebEngineProfile& profile, const std::optional<PinnedServer>& pinned_server,
                 QWidget* parent)
    : QWebEngineView(parent) {
  setPage(new WebPage(profile, pinned_server, *this));
  connect(this, &QWebEngineView::printRequested, this, [this] { open_print_dialog(*this); });

  // In a browser it is the window, not the page, that leaves full screen on Escape.
  auto* leave_fullscreen = new QAction(this);
  leave_fullscreen->setShortcut(Qt::Key_Escape);
  // Enabled only during full screen, so that Escape otherwise reaches the page as a key.
  leave_fullscreen->setEnabled(false);
  addAction(leave_fullscreen);
  // The window is not touched here: the page responds with a request whose toggleOn() is false.
  connect(leave_fullscreen, &QAction::triggered, this,
          [this] { triggerPageAction(QWebEnginePage::ExitFullScreen); });
  connect(page(), &QWebEnginePage::fullScreenRequested, this,
          [this, leave_fullscreen](QWebEngineFullScreenRequest request) {
            request.accept();
            leave_fullscreen->setEnabled(request.toggleOn());
            set_fullscreen(request.toggleOn());
          });
}

void WebView::set_fullscreen(bool fullscreen) {
  // Only one flag changes, so a maximised window keeps its other flag meanwhile.
  setWindowState(windowState().setFlag(Qt::WindowFullScreen, fullscreen));
}

void WebView::contextMenuEvent(QContextMenuEvent* event) {
  const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
  const bool editable = request->isContentEditable();
  if (!editable && request->selectedText().isEmpty()) return;

  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (editable) menu->addAction(pageAction(QWebEnginePage::Cut));
  menu->addAction(pageAction(QWebEnginePage::Copy));
  if (editable) menu->addActions({pageAction(QWebEnginePage::Paste), pageAction(QWebEnginePage::SelectAll)});
  menu->popup(event->globalPos());
}

}  // namespace lumaquill::shell
