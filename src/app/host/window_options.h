#pragma once

#include "app/host/host_plugins.h"

namespace zanthe::app {

// How the window looks when it is first shown.
struct WindowOptions {
    QSize size{1080, 700};
    QSize minimumSize{1080, 700};
    bool centre = true;
    QColor backgroundColor{0, 0, 0, 0};
    TitleBarStyle titleBarStyle = TitleBarStyle::hidden;
    bool windowButtonsVisible = true;
};

// The top-left corner that centres a window of `size` within the visible area of
// the display holding `cursor` (the primary display when none does).
QPoint centredPosition(const QList<DisplayInfo>& displays, QPoint cursor, QSize size);

// Applies the options in this order: title bar style; leave full screen; unmaximise;
// restore from minimised; size; centre; minimum size; background. Then shows the
// window and gives it focus.
void showWindow(WindowManager& window, const ScreenInfo& screens, const WindowOptions& options);

} // namespace zanthe::app
