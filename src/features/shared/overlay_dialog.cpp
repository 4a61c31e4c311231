/*
 * Implements a QDialog that is a dimmed layer over its parent's whole window, with one panel, set
 * by a subclass, centred on it. The constructor reparents the dialog to the top-level window and
 * watches it. Window resizes and showEvent run _coverWindow, which resizes the layer and recentres
 * the panel; resizeEvent only recentres. Until setPanel is called, panel_ is null: placement does
 * nothing and every press goes to QDialog.
 */
#include "features/shared/overlay_dialog.h"

#include "app/theme/app_theme.h"
#include "app/theme/theme_roles.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zanthe::shared {

void DialogPanel::paintEvent(QPaintEvent*) {
    const auto& theme = theme::AppTheme::current();
    QPainter painter(this);
    theme::paintRoundedBox(painter, QRectF(rect()), theme.dialog.radius, theme.dialog.background,
                           theme.palette.surfaceBorder);
}

// Any widget of the window may be passed. A null parent leaves no window to watch or cover.
OverlayDialog::OverlayDialog(QWidget* parent) : QDialog(parent ? parent->window() : nullptr) {
    // A layer inside the window: the barrier dims the window itself and a click on
    // it is seen here.
    setWindowFlags(Qt::Widget);
    if (QWidget* window = parentWidget()) {
        window->installEventFilter(this);
        setGeometry(window->rect());
    }
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        _coverWindow();
    }
    return QDialog::eventFilter(watched, event);
}

void OverlayDialog::mousePressEvent(QMouseEvent* event) {
    // The panel's geometry is in the layer's coordinates, the same as the press position.
    if (panel_ && !panel_->geometry().contains(event->position().toPoint())) {
        barrierClicked();
        return;
    }
    QDialog::mousePressEvent(event);
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Alpha 138 of 255 is about 54 % black.
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void OverlayDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    _placePanel();
}

void OverlayDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // QDialog places itself on show; the barrier always covers the whole window.
    _coverWindow();
}

void OverlayDialog::_coverWindow() {
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    _placePanel();
}

void OverlayDialog::_placePanel() {
    if (!panel_) {
        return;
    }
    panel_->adjustSize();
    // The vertical offset is clamped at 0, so a tall panel keeps its top visible. For example, a
    // 400×300 panel in a 1000×700 layer sits at (300, 200).
    panel_->move((width() - panel_->width()) / 2, std::max(0, (height() - panel_->height()) / 2));
}

} // namespace zanthe::shared
