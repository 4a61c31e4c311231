// zanthe: the host executable. It owns the process, the application object and
// the one window, hands the library its three services (package information,
// screen information, window manager) and runs the library's entry.
//
// Switches for review and measurement (not for users):
//   --screenshot-dir DIR   render every page in both looks to DIR and quit
//   --first-frame          print when the first frame is painted and quit
//   --bench-pages N        time N rounds of page switches, print the figures and quit

#include "desktop_plugins.h"
#include "ui/main.h"
#include "main_window.h"
#include "tours.h"

#include "ui/zanthe_app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

namespace {

struct Switches {
    QString screenshotDir;
    bool firstFrame = false;
    int benchRounds = 0;
};

QCoro::Task<> start(zanthe::app::HostPlugins plugins, Switches switches) {
    zanthe::ui::ZantheApp* root = co_await zanthe::ui::startApp(std::move(plugins));
    if (!root) {
        co_return;
    }
    if (switches.firstFrame) {
        reportFirstFrame(root, true);
    } else if (!switches.screenshotDir.isEmpty()) {
        QCoreApplication::exit(co_await renderScreenshots(root, switches.screenshotDir));
    } else if (switches.benchRounds > 0) {
        QCoreApplication::exit(co_await measurePageSwitches(root, switches.benchRounds));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tidelark"));
    QApplication::setApplicationVersion(QStringLiteral(ZANTHE_VERSION));

    QCommandLineParser parser;
    const QCommandLineOption screenshots(QStringLiteral("screenshot-dir"), QStringLiteral("Render every page to DIR."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption firstFrame(QStringLiteral("first-frame"), QStringLiteral("Report the first frame."));
    const QCommandLineOption bench(QStringLiteral("bench-pages"), QStringLiteral("Time page switches."),
                                   QStringLiteral("ROUNDS"));
    parser.addOptions({screenshots, firstFrame, bench});
    parser.process(app);
    Switches switches{parser.value(screenshots), parser.isSet(firstFrame), parser.value(bench).toInt()};

    MainWindow window;
    zanthe::app::HostPlugins plugins{std::make_shared<BundlePackageInfo>(), std::make_shared<DesktopScreenInfo>(),
                                     std::make_shared<MainWindowManager>(&window)};
    QTimer::singleShot(0, &app, [plugins, switches] { start(plugins, switches); });
    return app.exec();
}
