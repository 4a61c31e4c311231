/*
 * Stands in for a real window in UI tests. Each command appends a fixed-format string to calls,
 * which tests compare exactly, and stores its value in a public field, which the matching getter
 * returns. Maximize and unmaximize also emit their signals after updating the state, while
 * minimize and restore emit nothing. FakeScreenInfo returns whatever the test assigns to its
 * fields.
 */
#pragma once

#include "app/host/host_plugins.h"

#include <QStringList>
#include <QWidget>

namespace zanthe::testing {

// A window manager that records what it is asked and keeps the window's state in
// memory; maximise and unmaximise send their events like a real window.
class FakeWindowManager : public app::WindowManager {
public:
    QStringList calls;
    QWidget* content = nullptr;
    bool fullScreen = false;
    bool maximizedState = false;
    bool minimizedState = false;
    // Returned by size() until setSize is called.
    QSize currentSize{800, 600};
    QSize minimum;
    QPoint topLeft;

    void setContent(QWidget* root) override {
        calls << QStringLiteral("setContent");
        content = root;
    }
    void setTitleBarStyle(app::TitleBarStyle style, bool buttonsVisible) override {
        calls << QStringLiteral("titleBar:%1:%2")
                     .arg(style == app::TitleBarStyle::hidden ? QStringLiteral("hidden") : QStringLiteral("normal"))
                     .arg(buttonsVisible);
    }
    bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool value) override {
        calls << QStringLiteral("fullScreen:%1").arg(value);
        fullScreen = value;
    }
    bool isMaximized() const override { return maximizedState; }
    // The state is set before emitting, so slots that query isMaximized already see true.
    void maximize() override {
        calls << QStringLiteral("maximize");
        maximizedState = true;
        emit maximized();
    }
    void unmaximize() override {
        calls << QStringLiteral("unmaximize");
        maximizedState = false;
        emit unmaximized();
    }
    bool isMinimized() const override { return minimizedState; }
    void minimize() override {
        calls << QStringLiteral("minimize");
        minimizedState = true;
    }
    // Clears only the minimized flag; the maximized state is untouched.
    void restore() override {
        calls << QStringLiteral("restore");
        minimizedState = false;
    }
    QSize size() const override { return currentSize; }
    void setSize(QSize size) override {
        calls << QStringLiteral("size:%1x%2").arg(size.width()).arg(size.height());
        currentSize = size;
    }
    void setMinimumSize(QSize size) override {
        calls << QStringLiteral("minimumSize:%1x%2").arg(size.width()).arg(size.height());
        minimum = size;
    }
    QPoint position() const override { return topLeft; }
    void setPosition(QPoint point) override {
        calls << QStringLiteral("position:%1,%2").arg(point.x()).arg(point.y());
        topLeft = point;
    }
    void setBackgroundColor(QColor color) override {
        // HexArgb keeps the alpha in the recorded string.
        calls << QStringLiteral("background:%1").arg(color.name(QColor::HexArgb));
    }
    // These record the call only; no state changes.
    void show() override { calls << QStringLiteral("show"); }
    void focus() override { calls << QStringLiteral("focus"); }
    void close() override { calls << QStringLiteral("close"); }
    void startDragging() override { calls << QStringLiteral("startDragging"); }
};

// Screens with fixed displays and cursor.
class FakeScreenInfo : public app::ScreenInfo {
public:
    // Returned as assigned, so tests must fill these before the code under test reads them.
    QList<app::DisplayInfo> screens;
    QPoint cursor;
    QList<app::DisplayInfo> displays() const override { return screens; }
    QPoint cursorPosition() const override { return cursor; }
};

} // namespace zanthe::testing
