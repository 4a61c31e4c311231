// zanthe: the host executable. It owns the process, the application object and
// the one window, hands the library its three services (package information,
// screen information, window manager) and runs the library's entry.

#include "desktop_plugins.h"
#include "main_window.h"

#include "ui/app_icon.h"
#include "ui/main.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tidelark"));
    QApplication::setApplicationVersion(QStringLiteral(ZANTHE_VERSION));
    // Matches the installed zanthe.desktop, so the desktop groups the window with it.
    QGuiApplication::setDesktopFileName(QStringLiteral("zanthe"));
    QApplication::setWindowIcon(zanthe::ui::applicationIcon());

    MainWindow window;
    zanthe::app::HostPlugins plugins{std::make_shared<BundlePackageInfo>(), std::make_shared<DesktopScreenInfo>(),
                                     std::make_shared<MainWindowManager>(&window)};
    QTimer::singleShot(0, &app, [plugins] { zanthe::ui::startApp(plugins); });
    return app.exec();
}
