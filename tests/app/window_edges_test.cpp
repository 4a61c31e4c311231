/*
 * Checks on a 1080 by 700 window that border points map to their edge and cursor, points near two
 * sides to a corner with a diagonal cursor, and the inside, kResizeBorder and outside points to no
 * edge.
 */
#include "app/host/window_edges.h"

#include <gtest/gtest.h>

using namespace zanthe::app;

TEST(WindowEdges, BordersAndCornersResizeAndTheInsideDoesNot) {
    const QSize size(1080, 700);
    struct Case {
        QPoint point;
        Qt::Edges edges;
        Qt::CursorShape cursor;
    };
    // A corner reaches farther along a border than the border is deep: (10, 699) is a corner
    // though (10, 10) is on no edge.
    const Case cases[] = {
        {{540, 350}, {}, Qt::ArrowCursor},
        {{0, 350}, Qt::LeftEdge, Qt::SizeHorCursor},
        {{1079, 350}, Qt::RightEdge, Qt::SizeHorCursor},
        {{540, 0}, Qt::TopEdge, Qt::SizeVerCursor},
        {{540, 699}, Qt::BottomEdge, Qt::SizeVerCursor},
        {{kResizeBorder, 350}, {}, Qt::ArrowCursor},
        {{2, 2}, Qt::LeftEdge | Qt::TopEdge, Qt::SizeFDiagCursor},
        {{10, 699}, Qt::LeftEdge | Qt::BottomEdge, Qt::SizeBDiagCursor},
        {{1079, 10}, Qt::RightEdge | Qt::TopEdge, Qt::SizeBDiagCursor},
        {{1075, 695}, Qt::RightEdge | Qt::BottomEdge, Qt::SizeFDiagCursor},
        {{10, 10}, {}, Qt::ArrowCursor},
        {{-1, 350}, {}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resizeEdgesAt(size, c.point), c.edges) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(resizeCursorFor(resizeEdgesAt(size, c.point)), c.cursor) << c.point.x() << "," << c.point.y();
    }
}
