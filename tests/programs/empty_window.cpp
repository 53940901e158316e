// The yardstick of the benchmarks: the least a program can do to show a page with the same engine.
#include <unistd.h>

#include <QApplication>
#include <QWebEngineView>

int main(int argc, char** argv) {
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QApplication application(argc, argv);
  QWebEngineView view;
  view.resize(1180, 780);
  view.setHtml("<!doctype html><p>Lumaquill");
  view.show();
  return QApplication::exec();
}
