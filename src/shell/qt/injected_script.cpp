#include "shell/qt/injected_script.hpp"

#include <QFile>

#include "shell/routing.hpp"
#include "support/embedded_file.hpp"

namespace lumaquill {

std::span<const EmbeddedFile> embedded_page_scripts();

namespace shell {
namespace {

std::string web_channel_client() {
  QFile file(":/qtwebchannel/qwebchannel.js");
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "";
}

}  // namespace

QWebEngineScript injected_script(std::span<const Plugin> plugins) {
  std::string body = web_channel_client();
  for (const EmbeddedFile& file : embedded_page_scripts()) body += file.text;
  for (const Plugin& plugin : plugins) body += plugin.page_script;

  QWebEngineScript script;
  script.setName("shell");
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  // One function around it all keeps the files' names from the page.
  script.setSourceCode(QString::fromStdString(
      fmt::format("if (location.origin === '{}') (() => {{\n'use strict';\n{}\n}})();", kAppOrigin, body)));
  return script;
}

}  // namespace shell
}  // namespace lumaquill
