/*
 * Provides a dimmed full-window layer that holds a side drawer, plus two helpers that paint a
 * drawer's surface and add its scrolling body. DrawerLayer reparents the drawer, gives it a drop
 * shadow, sizes itself to the window and places the drawer through _drawerGeometry; it shows and
 * raises itself at construction. slideIn swaps the shadow for an opacity effect while the drawer
 * slides and fades, then puts the shadow back and re-places the drawer. Window resizes reach it
 * through the event filter. Outside clicks and Escape only emit dismissed, so closing is left to
 * the receiver.
 */
#include "features/shared/drawer_layer.h"

#include "app/theme/shell_palette.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zanthe::shared {

namespace {

// A soft shadow around the drawer. A widget holds one graphics effect, so the fade
// of the entrance replaces it for as long as it runs.
void applyShadow(QWidget* drawer) {
    // The effect is parented to the drawer. Installing it deletes any effect the drawer already
    // had, which is how slideIn and its finish handler swap effects.
    auto* shadow = new QGraphicsDropShadowEffect(drawer);
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 12);
    shadow->setColor(QColor(0, 0, 0, 60));
    drawer->setGraphicsEffect(shadow);
}

} // namespace

void paintDrawerSurface(QPainter& painter, const QWidget& drawer) {
    constexpr qreal radius = 18;
    const theme::ShellPalette& palette = theme::ShellPalette::of(&drawer);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(drawer.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The shell background is filled first, so a translucent surface colour still hides the dimmed
    // page beneath.
    painter.fillPath(outline, palette.shellBackground);
    painter.fillPath(outline, palette.surface);
    painter.strokePath(outline, QPen(palette.surfaceBorder, 1));
}

QVBoxLayout* addDrawerScrollArea(QVBoxLayout* column, const QMargins& margins) {
    // The scroll area has no parent yet; adding it to `column` reparents it, and stretch 1 gives
    // it the remaining height.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(margins);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    return layout;
}

DrawerLayer::DrawerLayer(QWidget* window, QWidget* drawer, int drawerWidth)
    : QWidget(window), panel_(drawer), drawerWidth_(drawerWidth) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    panel_->setParent(this);
    applyShadow(panel_);
    // The layer takes the window's size first, because _drawerGeometry is computed from the
    // layer's own width and height.
    setGeometry(window->rect());
    panel_->setGeometry(_drawerGeometry());
    window->installEventFilter(this);
    show();
    raise();
}

QRect DrawerLayer::_drawerGeometry() const {
    // The drawer is never wider than the layer minus both margins. For example, in a 1200×800
    // layer a 420 px drawer sits at (762, 18), 420×764; in a 400 px wide layer it narrows to 364
    // px at x 18.
    const int width = std::min(drawerWidth_, this->width() - 2 * margin);
    return QRect(this->width() - margin - width, margin, width, height() - 2 * margin);
}

void DrawerLayer::slideIn(int milliseconds) {
    const QRect target = _drawerGeometry();
    // This replaces, and so deletes, the shadow for the length of the animation.
    auto* fade = new QGraphicsOpacityEffect(panel_);
    panel_->setGraphicsEffect(fade);
    auto* group = new QParallelAnimationGroup(this);
    auto* slide = new QPropertyAnimation(panel_, "pos", group);
    // The slide starts just beyond the layer's right edge, at the target's height.
    slide->setStartValue(QPoint(width(), target.y()));
    slide->setEndValue(target.topLeft());
    slide->setDuration(milliseconds);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    auto* opacity = new QPropertyAnimation(fade, "opacity", group);
    opacity->setStartValue(0.0);
    opacity->setEndValue(1.0);
    opacity->setDuration(milliseconds);
    opacity->setEasingCurve(QEasingCurve::OutCubic);
    // When the animation ends, this restores the shadow and re-applies the geometry, so a window
    // resize during the slide still ends at the right place.
    connect(group, &QAbstractAnimation::finished, this, [this] {
        applyShadow(panel_);
        panel_->setGeometry(_drawerGeometry());
    });
    // The drawer is moved before the start, so no frame shows it at its resting place.
    panel_->move(width(), target.y());
    // DeleteWhenStopped deletes the group and, with it, both child animations.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

bool DrawerLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        panel_->setGeometry(_drawerGeometry());
    }
    return QWidget::eventFilter(watched, event);
}

void DrawerLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // 0.24 × 255 rounds to 61.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.24)));
}

void DrawerLayer::mousePressEvent(QMouseEvent* event) {
    // A press counts as outside when the drawer is hidden or when it lands off the drawer's
    // rectangle.
    if (!panel_->isVisible() || !panel_->geometry().contains(event->position().toPoint())) {
        emit dismissed();
    }
}

void DrawerLayer::keyPressEvent(QKeyEvent* event) {
    // This is reached only while the layer holds focus, which StrongFocus lets it take.
    if (event->key() == Qt::Key_Escape) {
        emit dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zanthe::shared
