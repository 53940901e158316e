#pragma once

#include <QDeadlineTimer>
#include <string>

#include "shell/qt/page_channel.hpp"
#include "shell/qt/web_view.hpp"

namespace lumaquill::shell {

/// A configured window: the only kind whose page is connected to the host.
class AppWindow final : public WebView {
 public:
  AppWindow(const WindowConfig& config, QWebEngineProfile& profile, const ShellAccess& shell);

  void send_event(const std::string& event, const std::string& payload_json);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] Plugin window_plugin();
  void place(const WindowConfig& config);
  void finish_closing();
  void recover_from_crash();

  PageChannel* channel_;
  bool page_closed_ = false;
  QDeadlineTimer next_recovery_;
};

}  // namespace lumaquill::shell
