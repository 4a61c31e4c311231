/*
 * Maps a point inside a frameless window to the edges it resizes, and maps those edges to a
 * pointer shape. MainWindow's event filter uses both.
 */
#include "app/host/window_edges.h"

namespace zanthe::app {

Qt::Edges resizeEdgesAt(const QSize& size, const QPoint& point) {
    const int x = point.x();
    const int y = point.y();
    const int width = size.width();
    const int height = size.height();
    // Points outside the window give no edges, so they never start a resize.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {};
    }
    const bool onBorder = x < kResizeBorder || x >= width - kResizeBorder || y < kResizeBorder ||
                          y >= height - kResizeBorder;
    if (!onBorder) {
        return {};
    }
    // On the border, the corner squares take both of their edges.
    Qt::Edges edges;
    // The corner square only counts inside the 6-pixel band. In a 1080×700 window, (3,10) gives
    // Left|Top and (3,300) gives Left. (10,300) gives nothing, since x=10 is past the band and y
    // is not near an edge.
    if (x < kResizeCorner) {
        edges |= Qt::LeftEdge;
    } else if (x >= width - kResizeCorner) {
        edges |= Qt::RightEdge;
    }
    if (y < kResizeCorner) {
        edges |= Qt::TopEdge;
    } else if (y >= height - kResizeCorner) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

Qt::CursorShape resizeCursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Left+Top and Right+Bottom lie on the falling diagonal and take SizeFDiagCursor. The
        // other two corners take SizeBDiagCursor.
        const bool falling = (edges & Qt::LeftEdge && edges & Qt::TopEdge) || (edges & Qt::RightEdge && edges & Qt::BottomEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) {
        return Qt::SizeHorCursor;
    }
    if (vertical) {
        return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace zanthe::app
