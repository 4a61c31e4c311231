/*
 * Draws the window's minimise, maximise/restore and close buttons itself and wires them to the
 * window manager taken from the container. The maximise button's icon follows the manager's
 * maximized and unmaximized signals through _setMaximized, which also keeps the flag that
 * _toggleMaximized reads. The click therefore picks its direction from the last signal rather than
 * from a fresh query. Close runs a coroutine that waits for a confirmation dialog before the
 * window is closed.
 */
#include "features/shell/window_title_bar.h"

#include "app/host/host_plugins.h"
#include "app/theme/shell_palette.h"
#include "features/shared/confirmation_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace zanthe::shell {

// The tooltip also serves as the accessible name because the button draws no text. NoFocus stops a
// click from taking keyboard focus away from the page.
WindowActionButton::WindowActionButton(Icon icon, const QString& tooltip, bool danger, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), danger_(danger) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

// Hides QAbstractButton::setIcon; the icon is only painted by paintEvent, so update() is needed
// for the change to show.
void WindowActionButton::setIcon(Icon icon, const QString& tooltip) {
    icon_ = icon;
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    update();
}

// Hover is tracked through enter and leave events because paintEvent needs it; each change
// repaints.
void WindowActionButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WindowActionButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void WindowActionButton::paintEvent(QPaintEvent*) {
    const auto& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves small gaps between neighbouring buttons' backgrounds; at the 38x32 size
    // hint the box is 34x30.
    const QRectF box = QRectF(rect()).adjusted(2, 1, -2, -1);
    // Active covers both hover and press, so the background shows in either case.
    const bool active = hovered_ || isDown();
    QColor iconColor = palette.textPrimary;
    if (danger_) {
        iconColor = active ? QColor(Qt::white) : theme::AppColors::red;
        if (active) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::AppColors::closeHover);
            painter.drawRoundedRect(box, 9, 9);
        }
        // The pressed overlay goes on top of the close hover fill. It reuses the pen cleared just
        // above, since isDown implies active.
        if (isDown()) {
            painter.setBrush(theme::AppColors::closePressedOverlay);
            painter.drawRoundedRect(box, 9, 9);
        }
    } else if (active) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.windowButtonHover);
        painter.drawRoundedRect(box, 9, 9);
    }

    // Every icon is stroked with one 1.4-pixel round pen within ±5 pixels of the box centre, so
    // the icons stay centred at any button size.
    painter.setPen(QPen(iconColor, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    switch (icon_) {
    case Icon::minimize:
        painter.drawLine(QPointF(c.x() - 5, c.y()), QPointF(c.x() + 5, c.y()));
        break;
    case Icon::maximize:
        painter.drawRoundedRect(QRectF(c.x() - 5, c.y() - 5, 10, 10), 1.5, 1.5);
        break;
    // The front square is 8x8, shifted down and left. The back path traces only the top and right
    // edges of a second square offset 2 right and 2 up, so the two read as overlapping windows.
    case Icon::restore: {
        painter.drawRoundedRect(QRectF(c.x() - 5, c.y() - 3, 8, 8), 1.5, 1.5);
        QPainterPath back;
        back.moveTo(c.x() - 3, c.y() - 5);
        back.lineTo(c.x() + 5, c.y() - 5);
        back.lineTo(c.x() + 5, c.y() + 3);
        painter.drawPath(back);
        break;
    }
    case Icon::close:
        painter.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
        painter.drawLine(QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() - 5, c.y() + 5));
        break;
    }
}

WindowTitleBar::WindowTitleBar(state::Container& container, QWidget* parent)
    : QWidget(parent), window_(container.read(app::windowManagerProvider)) {
    setObjectName(QStringLiteral("windowTitleBar"));
    auto* minimize = new WindowActionButton(WindowActionButton::Icon::minimize, QStringLiteral("最小化"), false);
    minimize->setObjectName(QStringLiteral("windowMinimize"));
    maximize_ = new WindowActionButton(WindowActionButton::Icon::maximize, QStringLiteral("最大化"), false);
    maximize_->setObjectName(QStringLiteral("windowMaximize"));
    auto* close = new WindowActionButton(WindowActionButton::Icon::close, QStringLiteral("关闭"), true);
    close->setObjectName(QStringLiteral("windowClose"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(minimize);
    row->addWidget(maximize_);
    row->addWidget(close);

    connect(minimize, &QAbstractButton::clicked, this, [this] { window_.minimize(); });
    connect(maximize_, &QAbstractButton::clicked, this, &WindowTitleBar::_toggleMaximized);
    connect(close, &QAbstractButton::clicked, this, &WindowTitleBar::_confirmClose);

    // Listening ends with the title bar (the connections' context).
    connect(&window_, &app::WindowManager::maximized, this, [this] { _setMaximized(true); });
    connect(&window_, &app::WindowManager::unmaximized, this, [this] { _setMaximized(false); });
    // Seeds the icon and the flag from the current state, since the signals above only report
    // later changes.
    _setMaximized(window_.isMaximized());
}

void WindowTitleBar::_setMaximized(bool maximized) {
    maximized_ = maximized;
    if (maximized) {
        maximize_->setIcon(WindowActionButton::Icon::restore, QStringLiteral("还原"));
    } else {
        maximize_->setIcon(WindowActionButton::Icon::maximize, QStringLiteral("最大化"));
    }
}

// The icon is not changed here; it changes only when the manager signals the new state.
void WindowTitleBar::_toggleMaximized() {
    if (maximized_) {
        window_.unmaximize();
    } else {
        window_.maximize();
    }
}

void WindowTitleBar::_confirmClose() {
    // The coroutine takes a QPointer rather than this because the title bar can be destroyed while
    // the dialog is open. After the await it checks that pointer before touching window_.
    auto ask = [](QPointer<WindowTitleBar> self) -> QCoro::Task<> {
        const std::optional<bool> answer =
            co_await shared::ConfirmationDialog::ask(self, QStringLiteral("确认退出Tidelark吗？"));
        // An empty optional and a refusal both fail this test, so only an explicit confirm closes
        // the window.
        if (self && answer == true) {
            self->window_.close();
        }
    };
    // The task is not awaited: the slot returns at once and the coroutine resumes when the dialog
    // answers.
    ask(QPointer<WindowTitleBar>(this));
}

} // namespace zanthe::shell
