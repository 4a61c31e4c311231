#include "app/host/window_options.h"

namespace zanthe::app {

QPoint centredPosition(const QList<DisplayInfo>& displays, QPoint cursor, QSize size) {
    if (displays.isEmpty()) {
        return {0, 0};
    }
    // The primary display, listed first, is used when no frame holds the cursor. If frames
    // overlap, the first match wins.
    const DisplayInfo* chosen = &displays.front();
    for (const DisplayInfo& display : displays) {
        if (display.frame.contains(cursor)) {
            chosen = &display;
            break;
        }
    }
    const QRect area = chosen->visibleFrame;
    // A 1920×1040 visible area at (0,0) with a 1080×700 window gives (420,170). A window larger
    // than the area gets a negative offset.
    return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
}

void showWindow(WindowManager& window, const ScreenInfo& screens, const WindowOptions& options) {
    window.setTitleBarStyle(options.titleBarStyle, options.windowButtonsVisible);
    if (window.isFullScreen()) {
        window.setFullScreen(false);
    }
    if (window.isMaximized()) {
        window.unmaximize();
    }
    if (window.isMinimized()) {
        window.restore();
    }
    window.setSize(options.size);
    if (options.centre) {
        // Centring uses the requested size rather than reading the window's size back.
        window.setPosition(centredPosition(screens.displays(), screens.cursorPosition(), options.size));
    }
    window.setMinimumSize(options.minimumSize);
    window.setBackgroundColor(options.backgroundColor);
    window.show();
    window.focus();
}

} // namespace zanthe::app
