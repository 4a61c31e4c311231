#pragma once

#include <QPoint>
#include <QSize>
#include <Qt>

namespace zanthe::app {

// How far from its border a frameless window can be grabbed to resize it; corners
// take a larger square so that they are easy to hit.
inline constexpr int kResizeBorder = 6;
inline constexpr int kResizeCorner = 14;

// The edges of a window of `size` that a press at `point` (window coordinates)
// resizes: one edge, two at a corner, none inside.
Qt::Edges resizeEdgesAt(const QSize& size, const QPoint& point);

// The pointer shape that shows those edges can be dragged.
Qt::CursorShape resizeCursorFor(Qt::Edges edges);

} // namespace zanthe::app
