#pragma once

#include <QObject>
#include <QWindow>

namespace lumaquill::shell {

/// Lets the outermost pixels of a window without a frame resize it.
class WindowEdges final : public QObject {
 public:
  explicit WindowEdges(QWindow& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] Qt::Edges edges_at(QPoint position) const;
  void show_cursor_for(Qt::Edges edges);

  QWindow& window_;
  Qt::Edges hovered_;
};

}  // namespace lumaquill::shell
