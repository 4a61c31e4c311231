/*
 * Hosts the application's root in a top-level widget that can run without the system frame, and
 * adapts that widget to the plain-value WindowManager interface. Once the widget is first shown,
 * MainWindow filters its native window's mouse events. Near a border it shows a resize pointer,
 * and a left press there starts a system resize. It reports maximised changes through
 * maximizedChanged, which MainWindowManager turns into the interface's maximized and unmaximized
 * signals. All other MainWindowManager calls go straight to QWidget operations on the window it
 * was given.
 */
#include "main_window.h"

#include "app/host/window_edges.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    // The layout is parented to this widget, and setContent later reaches it through layout().
    // Zero margins let the root reach the window's edges, where the resize band lies.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The native window sees every pointer move, also over widgets that do not
    // track the mouse.
    if (!watchingWindow_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        watchingWindow_ = true;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != windowHandle()) {
        return QWidget::eventFilter(watched, event);
    }
    // Resizing is only offered when the system frame is off and the window is neither maximised
    // nor full screen.
    const bool resizable = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
                           (windowFlags() & Qt::FramelessWindowHint);
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges =
            resizable ? zanthe::app::resizeEdgesAt(size(), mouse->position().toPoint()) : Qt::Edges();
        // A move with a button held leaves the pointer as it is. Only plain hovering changes it.
        if (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
            _showResizePointer(zanthe::app::resizeCursorFor(edges));
        } else if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges) {
            // The system takes over the drag. Returning true consumes the press, so widgets under
            // the border do not also receive it.
            windowHandle()->startSystemResize(edges);
            return true;
        }
    } else if (event->type() == QEvent::Leave) {
        // Leaving the window drops any override pointer so it does not linger outside.
        _showResizePointer(Qt::ArrowCursor);
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::_showResizePointer(Qt::CursorShape shape) {
    // Over the border the resize pointer wins over whatever the widget there shows.
    if (resizePointer_ == shape || (!resizePointer_ && shape == Qt::ArrowCursor)) {
        return;
    }
    // Each override pushed here is popped exactly once. Moving from the left edge (SizeHorCursor)
    // to its top corner (SizeFDiagCursor) pops one and pushes the other. An arrow only pops.
    if (resizePointer_) {
        QGuiApplication::restoreOverrideCursor();
        resizePointer_.reset();
    }
    if (shape != Qt::ArrowCursor) {
        QGuiApplication::setOverrideCursor(shape);
        resizePointer_ = shape;
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // WindowStateChange also fires for minimising and full screen, so comparing with the cached
    // flag emits only when maximisation actually flips.
    if (event->type() == QEvent::WindowStateChange && isMaximized() != maximized_) {
        maximized_ = isMaximized();
        emit maximizedChanged(maximized_);
    }
}

MainWindowManager::MainWindowManager(MainWindow* window) : window_(window) {
    connect(window_, &MainWindow::maximizedChanged, this, [this](bool maximized) {
        if (maximized) {
            emit this->maximized();
        } else {
            emit this->unmaximized();
        }
    });
}

void MainWindowManager::setContent(QWidget* root) {
    // The window takes its title from the root.
    window_->layout()->addWidget(root);
    window_->setWindowTitle(root->windowTitle());
}

void MainWindowManager::setTitleBarStyle(zanthe::app::TitleBarStyle style, bool) {
    // Without a title bar the system leaves no buttons on Linux; the application's own
    // title bar buttons take their place.
    window_->setWindowFlag(Qt::FramelessWindowHint, style == zanthe::app::TitleBarStyle::hidden);
}

bool MainWindowManager::isFullScreen() const {
    return window_->windowState() & Qt::WindowFullScreen;
}

void MainWindowManager::setFullScreen(bool fullScreen) {
    // Only the full-screen bit changes. A maximised window that leaves full screen returns to
    // maximised.
    window_->setWindowState(fullScreen ? window_->windowState() | Qt::WindowFullScreen
                                       : window_->windowState() & ~Qt::WindowFullScreen);
}

bool MainWindowManager::isMaximized() const {
    return window_->windowState() & Qt::WindowMaximized;
}

void MainWindowManager::maximize() {
    // Clearing the minimised bit lets a minimised window come back maximised in one step.
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void MainWindowManager::unmaximize() {
    window_->setWindowState(window_->windowState() & ~Qt::WindowMaximized);
}

bool MainWindowManager::isMinimized() const {
    return window_->windowState() & Qt::WindowMinimized;
}

void MainWindowManager::minimize() {
    window_->setWindowState(window_->windowState() | Qt::WindowMinimized);
}

void MainWindowManager::restore() {
    // Only the minimised bit is cleared, so a maximised window stays maximised.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
}

QSize MainWindowManager::size() const {
    return window_->size();
}

void MainWindowManager::setSize(QSize size) {
    window_->resize(size);
}

void MainWindowManager::setMinimumSize(QSize size) {
    window_->setMinimumSize(size);
}

QPoint MainWindowManager::position() const {
    return window_->pos();
}

void MainWindowManager::setPosition(QPoint topLeft) {
    window_->move(topLeft);
}

void MainWindowManager::setBackgroundColor(QColor color) {
    // The root paints every pixel of the window, so a fully transparent background
    // needs no see-through window (which on X11 costs an ARGB surface and a
    // compositor): the window's own background is simply never drawn.
    if (color.alpha() == 0) {
        window_->setAutoFillBackground(false);
        return;
    }
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, color);
    window_->setPalette(palette);
    // The widget only paints the palette's Window colour when auto-fill is on.
    window_->setAutoFillBackground(true);
}

void MainWindowManager::show() {
    window_->show();
}

void MainWindowManager::focus() {
    // Raising first puts the window on top as well as giving it focus.
    window_->raise();
    window_->activateWindow();
}

void MainWindowManager::close() {
    window_->close();
}

void MainWindowManager::startDragging() {
    // Before the first show there is no native window, so the call does nothing.
    if (QWindow* handle = window_->windowHandle()) {
        handle->startSystemMove();
    }
}
