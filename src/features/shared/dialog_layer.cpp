/*
 * Lays a modal QDialog over its parent's whole window as a plain child widget, with a themed panel
 * centred on it. The constructor reparents the dialog to the top-level window and watches that
 * window. The event filter and showEvent keep the layer the size of the window. resizeEvent and
 * showEvent recentre the panel through _cover. mousePressEvent sends presses outside the panel to
 * outsideClicked. The panel is created in the constructor, so panel_ is never null afterwards.
 */
#include "features/shared/dialog_layer.h"

#include "app/theme/app_theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zanthe::shared {

namespace {

class DialogPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& theme = theme::AppTheme::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.palette.surfaceBorder, 1));
        painter.setBrush(theme.dialog.background);
        const qreal radius = theme.dialog.radius;
        // The half-pixel inset puts the 1 px border on pixel centres inside the widget, so the
        // antialiased stroke is not clipped at the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
};

} // namespace

// Any widget of the window may be passed, and the dialog attaches to its top-level window. A null
// parent leaves the dialog with no window to watch or cover.
DialogLayer::DialogLayer(QWidget* parent) : QDialog(parent ? parent->window() : nullptr) {
    // A widget inside the window: the barrier dims the window itself and a click on
    // it is seen here.
    setWindowFlags(Qt::Widget);
    setModal(true);
    panel_ = new DialogPanel(this);
    if (QWidget* window = parentWidget()) {
        window->installEventFilter(this);
        setGeometry(window->rect());
    }
}

bool DialogLayer::eventFilter(QObject* watched, QEvent* event) {
    // The layer follows the window's size. The event is still passed on, never consumed.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QDialog::eventFilter(watched, event);
}

void DialogLayer::mousePressEvent(QMouseEvent* event) {
    // The press position and the panel's geometry are both in the layer's coordinates. Presses
    // inside the panel go on to QDialog as usual.
    if (!panel_->geometry().contains(event->position().toPoint())) {
        outsideClicked();
        return;
    }
    QDialog::mousePressEvent(event);
}

void DialogLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Alpha 138 of 255 is about 54 % black.
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void DialogLayer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    _cover();
}

void DialogLayer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // QDialog places itself on show; the barrier always covers the whole window.
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    _cover();
}

void DialogLayer::_cover() {
    panel_->adjustSize();
    // The vertical offset is clamped at 0, so the top of a panel taller than the layer stays
    // visible. For example, a 300×700 panel in an 800×600 layer lands at (250, 0).
    panel_->move((width() - panel_->width()) / 2, std::max(0, (height() - panel_->height()) / 2));
}

} // namespace zanthe::shared
