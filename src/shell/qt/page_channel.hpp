#pragma once

#include <QObject>
#include <QString>
#include <QWebEnginePage>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "shell/blueprint.hpp"

namespace lumaquill::shell {

/// What a window needs of the shell around it. All of it outlives every task.
struct ShellAccess {
  Application& application;
  const Blueprint& blueprint;
  /// Runs something on the main thread, from any thread; or never, once the application is ending.
  std::function<void(std::function<void()>)> post;
};

/// The host's end of page/channel.js. The engine connects it to the top frame only.
class PageChannel final : public QObject {
  Q_OBJECT

 public:
  PageChannel(QWebEnginePage& page, std::string window_label, ShellAccess shell, Plugin window_plugin);

  void send_event(const std::string& event, const std::string& payload_json);

  /// A new document has connected, so the listeners of the last one are gone.
  Q_INVOKABLE void attach();
  Q_INVOKABLE void invoke(const QString& call_id, const QString& command, const QString& arguments_json);
  /// Stands in for a part of the web platform, which is why it is no command.
  Q_INVOKABLE void synthesize(const QString& call_id, const QString& text, const QString& language,
                              double rate, double pitch);

 Q_SIGNALS:
  void answered(const QString& call_id, bool ok, const QString& value_json);
  void eventSent(const QString& event, const QString& payload_json);

 private:
  [[nodiscard]] Plugin event_plugin();
  [[nodiscard]] std::function<void(Result<Json>)> answer_to(const QString& call_id);
  [[nodiscard]] std::string page_url() const;

  QWebEnginePage& page_;
  std::string window_label_;
  ShellAccess shell_;
  std::vector<Plugin> plugins_;
  /// An event's name, once for each listener.
  std::multiset<std::string> listeners_;
};

}  // namespace lumaquill::shell
