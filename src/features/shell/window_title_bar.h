#pragma once

#include "core/state/container.h"

#include <QAbstractButton>
#include <QWidget>

namespace zanthe::app {
class WindowManager;
}

namespace zanthe::shell {

// One of the title bar's small rounded buttons: a drawn icon, its tooltip, and for
// close (danger) a red icon that turns white on a red hover background.
class WindowActionButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Icon { minimize, maximize, restore, close };

    WindowActionButton(Icon icon, const QString& tooltip, bool danger, QWidget* parent = nullptr);

    void setIcon(Icon icon, const QString& tooltip);
    Icon icon() const { return icon_; }
    QSize sizeHint() const override { return {38, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Icon icon_;
    bool danger_;
    bool hovered_ = false;
};

// Minimise, maximise or restore, and close, left to right. Follows the window's
// maximised state through the window manager's events; close asks first
// ("确认退出Tidelark吗？") and closes the window only on "确认".
// Object names: "windowMinimize", "windowMaximize", "windowClose".
class WindowTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit WindowTitleBar(state::Container& container, QWidget* parent = nullptr);

    bool isMaximized() const { return maximized_; }

private:
    void _setMaximized(bool maximized);
    void _toggleMaximized();
    void _confirmClose();

    app::WindowManager& window_;
    WindowActionButton* maximize_;
    bool maximized_ = false;
};

} // namespace zanthe::shell
