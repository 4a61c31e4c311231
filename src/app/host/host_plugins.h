#pragma once

// The three services the host executable (`zanthe`) hands to the library: the
// application's own version, screen information and the window manager. Only plain
// values cross; the host owns the window, the library owns what is inside it.

#include "core/state/container.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QWidget;

namespace zanthe::app {

// Package information: the application's own version (read by the update service).
class PackageInfo {
public:
    virtual ~PackageInfo() = default;
    virtual QString version() const = 0;
};

struct DisplayInfo {
    QRect frame;         // the whole display, in global logical pixels
    QRect visibleFrame;  // without docks, panels and menu bars
};

// Screen information: used to centre the window on the display under the cursor.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual QList<DisplayInfo> displays() const = 0;  // the primary display first
    virtual QPoint cursorPosition() const = 0;
};

enum class TitleBarStyle { normal, hidden };

// The window manager: the one window's size, position, state and events.
class WindowManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Puts the application's root into the window.
    virtual void setContent(QWidget* root) = 0;

    virtual void setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isMaximized() const = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual bool isMinimized() const = 0;
    virtual void minimize() = 0;
    virtual void restore() = 0;
    virtual QSize size() const = 0;
    virtual void setSize(QSize size) = 0;
    virtual void setMinimumSize(QSize size) = 0;
    virtual QPoint position() const = 0;
    virtual void setPosition(QPoint topLeft) = 0;
    virtual void setBackgroundColor(QColor color) = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void close() = 0;
    // Lets the system move the window with the pressed mouse button.
    virtual void startDragging() = 0;

signals:
    void maximized();
    void unmaximized();
};

struct HostPlugins {
    std::shared_ptr<PackageInfo> packageInfo;
    std::shared_ptr<ScreenInfo> screenInfo;
    std::shared_ptr<WindowManager> windowManager;
};

// Registers the host's services for this process (the entry does it first). Until
// then, and in tests, the providers below give stand-ins: the version of the build,
// no displays, and a window manager with no window.
void registerHostPlugins(HostPlugins plugins);

extern const state::Provider<PackageInfo> packageInfoProvider;
extern const state::Provider<ScreenInfo> screenInfoProvider;
extern const state::Provider<WindowManager> windowManagerProvider;

} // namespace zanthe::app
