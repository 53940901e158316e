/*
 * Watches the events of a window for a pointer near its border, shows a resize cursor there and
 * hands a left press to the window system. Cursor and press both rely on edges_at, so the shape
 * shown matches the resize that a press starts.
 */
#include "shell/qt/window_edges.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

namespace lumaquill::shell {
namespace {

constexpr int kEdgeWidth = 4;
/// A corner reaches further along the edges, or it could hardly be hit.
constexpr int kCornerLength = 16;

// With a width of 800 and a distance of 4, x up to 3 is at the left and x from 796 at the right.
Qt::Edges edges_within(int distance, QPoint position, QSize size) {
  Qt::Edges edges;
  edges.setFlag(Qt::LeftEdge, position.x() < distance);
  edges.setFlag(Qt::RightEdge, position.x() >= size.width() - distance);
  edges.setFlag(Qt::TopEdge, position.y() < distance);
  edges.setFlag(Qt::BottomEdge, position.y() >= size.height() - distance);
  return edges;
}

Qt::CursorShape cursor_for(Qt::Edges edges) {
  if (!edges.testAnyFlags(Qt::TopEdge | Qt::BottomEdge)) return Qt::SizeHorCursor;
  if (!edges.testAnyFlags(Qt::LeftEdge | Qt::RightEdge)) return Qt::SizeVerCursor;
  return edges.testFlag(Qt::TopEdge) == edges.testFlag(Qt::LeftEdge) ? Qt::SizeFDiagCursor
                                                                     : Qt::SizeBDiagCursor;
}

}  // namespace

WindowEdges::WindowEdges(QWindow& window) : QObject(&window), window_(window) {
  window.installEventFilter(this);
}

bool WindowEdges::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Leave) show_cursor_for({});
  if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress) return false;

  const auto& mouse = static_cast<const QMouseEvent&>(*event);
  const Qt::Edges edges = edges_at(mouse.position().toPoint());
  if (mouse.buttons() == Qt::NoButton) show_cursor_for(edges);
  // A move has no button() and never starts a resize. If the system declines, the press goes on to
  // the window.
  return mouse.button() == Qt::LeftButton && edges && window_.startSystemResize(edges);
}

Qt::Edges WindowEdges::edges_at(QPoint position) const {
  if (window_.windowStates() != Qt::WindowNoState || !edges_within(kEdgeWidth, position, window_.size())) {
    return {};
  }
  // The point (2, 10) touches only the left edge, but the longer reach adds the top and makes it a
  // corner.
  return edges_within(kCornerLength, position, window_.size());
}

void WindowEdges::show_cursor_for(Qt::Edges edges) {
  // Override cursors form a stack, so each one set must be restored exactly once.
  if (edges == hovered_) return;
  if (hovered_) QGuiApplication::restoreOverrideCursor();
  if (edges) QGuiApplication::setOverrideCursor(cursor_for(edges));
  hovered_ = edges;
}

}  // namespace lumaquill::shell
