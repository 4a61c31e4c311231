#pragma once

#include "app/host/host_plugins.h"

#include <QWidget>

#include <optional>

// The one window. The application draws its own title bar, so the system's is
// hidden; the library's root is mounted inside. Without the system's frame the
// window resizes itself: its borders and corners take a drag (the system's own
// resize, down to the minimum size) and show the matching pointer.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

signals:
    void maximizedChanged(bool maximized);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _showResizePointer(Qt::CursorShape shape);

    bool maximized_ = false;
    bool watchingWindow_ = false;
    std::optional<Qt::CursorShape> resizePointer_;
};

// The window-manager plug-in: window operations on MainWindow, with plain values.
class MainWindowManager : public zanthe::app::WindowManager {
    Q_OBJECT
public:
    explicit MainWindowManager(MainWindow* window);

    void setContent(QWidget* root) override;
    void setTitleBarStyle(zanthe::app::TitleBarStyle style, bool windowButtonsVisible) override;
    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    bool isMaximized() const override;
    void maximize() override;
    void unmaximize() override;
    bool isMinimized() const override;
    void minimize() override;
    void restore() override;
    QSize size() const override;
    void setSize(QSize size) override;
    void setMinimumSize(QSize size) override;
    QPoint position() const override;
    void setPosition(QPoint topLeft) override;
    void setBackgroundColor(QColor color) override;
    void show() override;
    void focus() override;
    void close() override;
    void startDragging() override;

private:
    MainWindow* window_;
};
