#include "shell/qt/app_window.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "shell/arguments.hpp"
#include "shell/qt/window_edges.hpp"
#include "shell/routing.hpp"

namespace lumaquill::shell {
namespace {

/// A page that hangs must not keep its window open.
constexpr std::chrono::seconds kTimeToUnload{5};
/// A page that crashes as it loads is not reloaded in a tight loop.
constexpr std::chrono::seconds kTimeBetweenRecoveries{10};

/// A debugger that must see the first script run asks for an empty window, and opens the page itself.
QUrl first_address(const WindowConfig& config) {
  const bool wait_for_debugger = qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING") &&
                                 qEnvironmentVariableIsSet("LUMAQUILL_WAIT_FOR_DEBUGGER");
  return QString::fromStdString(wait_for_debugger ? "about:blank"
                                                  : fmt::format("{}/{}", kAppOrigin, config.page));
}

Command action(std::string_view name, std::function<void()> act) {
  return {name, Command::Kind::synchronous, [act = std::move(act)](const Invocation&) -> Result<Json> {
            act();
            return nullptr;
          }};
}

}  // namespace

AppWindow::AppWindow(const WindowConfig& config, QWebEngineProfile& profile, const ShellAccess& shell)
    : WebView(profile, shell.blueprint.pinned_server, nullptr),
      channel_(new PageChannel(*page(), config.label, shell, window_plugin())) {
  connect(page(), &QWebEnginePage::windowCloseRequested, this, &AppWindow::finish_closing);
  connect(page(), &QWebEnginePage::renderProcessTerminated, this, &AppWindow::recover_from_crash);
  setWindowTitle(QString::fromStdString(config.title));
  setWindowFlag(Qt::FramelessWindowHint, !config.decorations);
  place(config);
  load(first_address(config));
  show();
  windowHandle()->installEventFilter(this);
  if (!config.decorations) new WindowEdges(*windowHandle());
}

void AppWindow::send_event(const std::string& event, const std::string& payload_json) {
  channel_->send_event(event, payload_json);
}

void AppWindow::place(const WindowConfig& config) {
  setMinimumSize(config.min_width, config.min_height);
  const QRect available = screen()->availableGeometry();
  QRect frame =
      QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, {config.width, config.height}, available);
  // On a small screen the title bar stays within reach.
  frame.moveTo(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
  setGeometry(frame);
}

Plugin AppWindow::window_plugin() {
  const auto fullscreen = [this](const Invocation& call) -> Result<Json> {
    const auto wanted = boolean_argument(call, "fullscreen");
    RETURN_IF_FAILED(wanted);
    set_fullscreen(*wanted);
    return nullptr;
  };
  return {"window",
          make_dispatcher({
              action("close", [this] { close(); }),
              action("minimize", [this] { showMinimized(); }),
              action("start_dragging", [this] { windowHandle()->startSystemMove(); }),
              action("toggle_maximize", [this] { setWindowState(windowState() ^ Qt::WindowMaximized); }),
              {"set_fullscreen", Command::Kind::synchronous, fullscreen},
          })};
}

/// The page is unloaded first, so that it can save what it holds.
void AppWindow::closeEvent(QCloseEvent* event) {
  if (page_closed_) return event->accept();
  event->ignore();
  triggerPageAction(QWebEnginePage::RequestClose);
  QTimer::singleShot(kTimeToUnload, this, &AppWindow::finish_closing);
}

void AppWindow::finish_closing() {
  page_closed_ = true;
  QTimer::singleShot(0, this, &QWidget::close);
}

void AppWindow::recover_from_crash() {
  if (page_closed_) return;
  const auto pause = std::chrono::ceil<std::chrono::milliseconds>(next_recovery_.remainingTimeAsDuration());
  next_recovery_.setRemainingTime(pause + kTimeBetweenRecoveries);
  QTimer::singleShot(pause, this, &QWebEngineView::reload);
}

/// Keeps Ctrl and the wheel from zooming the page.
bool AppWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier) {
    return true;
  }
  return WebView::eventFilter(watched, event);
}

}  // namespace lumaquill::shell
