#pragma once

#include <QWidget>

class QMargins;
class QPainter;
class QVBoxLayout;

namespace zanthe::shared {

// Paints a drawer's own surface: a rounded panel (radius 18) in the surface colour
// over the shell's background, so the dimmed page does not show through, with a
// thin border.
void paintDrawerSurface(QPainter& painter, const QWidget& drawer);

// Adds a drawer's scrolling body to `column` (taking the remaining height): no
// frame, no horizontal scrolling, transparent over the drawer's surface. Yields the
// layout of its content, whose margins are `margins`.
QVBoxLayout* addDrawerScrollArea(QVBoxLayout* column, const QMargins& margins);

// The modal layer over the whole window that a side drawer slides into: it dims the
// window (black at 24 %), keeps the drawer at the right edge, 18 px in, as the window
// resizes, and is dismissed by a click outside the drawer or by Escape. It takes the
// drawer as its child.
class DrawerLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 18;

    // `drawerWidth` is the drawer's width where the window allows it.
    DrawerLayer(QWidget* window, QWidget* drawer, int drawerWidth);

    // Slides the drawer in from the right edge while it fades in (ease-out).
    void slideIn(int milliseconds);

signals:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect _drawerGeometry() const;

    QWidget* panel_;
    int drawerWidth_;
};

} // namespace zanthe::shared
