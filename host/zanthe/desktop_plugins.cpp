/*
 * Supplies the host plug-ins: the version compiled in as ZANTHE_VERSION, the displays from Qt's
 * screen list, and the cursor position.
 */
#include "desktop_plugins.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

QString BundlePackageInfo::version() const {
    return QStringLiteral(ZANTHE_VERSION);
}

QList<zanthe::app::DisplayInfo> DesktopScreenInfo::displays() const {
    QList<QScreen*> screens = QGuiApplication::screens();
    // The primary screen is moved to the front, so index 0 is the primary display whenever Qt
    // reports one.
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    QList<zanthe::app::DisplayInfo> result;
    for (QScreen* screen : screens) {
        result.append({screen->geometry(), screen->availableGeometry()});
    }
    return result;
}

QPoint DesktopScreenInfo::cursorPosition() const {
    return QCursor::pos();
}
