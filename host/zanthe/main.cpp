// zanthe: the host executable. It owns the process, the application object and
// the one window, hands the library its three services (package information,
// screen information, window manager) and runs the library's entry.

#include "desktop_plugins.h"
#include "main_window.h"

#include "core/project/project_context_service.h"
#include "ui/app_icon.h"
#include "ui/main.h"
#include "ui/single_instance.h"

#include <QApplication>
#include <QTimer>

namespace {

// One Zanthe per installation: true when this start may go on. A later start asks
// the first one to show its window and ends with exit code 0.
QCoro::Task<bool> takeInstallation(MainWindow* window) {
    QString root;
    try {
        zanthe::project::ProjectContextService context;
        root = (co_await context.resolve()).root();
    } catch (const std::exception&) {
        co_return true;  // the entry reports what is wrong with the installation
    }
    auto* instance = new zanthe::ui::SingleInstance(root, qApp);
    if (!instance->claim()) {
        co_await instance->askHolderToShow();
        QCoreApplication::exit(0);
        co_return false;
    }
    QObject::connect(instance, &zanthe::ui::SingleInstance::showRequested, window, [window] {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    });
    co_return true;
}

QCoro::Task<> start(zanthe::app::HostPlugins plugins, MainWindow* window) {
    // (Not inside the condition: GCC 12 mishandles a co_await there.)
    const bool mine = co_await takeInstallation(window);
    if (mine) {
        co_await zanthe::ui::startApp(std::move(plugins));
    }
}

} // namespace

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
    QTimer::singleShot(0, &app, [plugins, &window] { start(plugins, &window); });
    return app.exec();
}
