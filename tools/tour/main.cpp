// zanthe-tour: the real window, driven for review and measurement instead of a user.
//
//   --screenshot-dir DIR   render every page in both looks to DIR and quit
//   --first-frame          print when the first frame is painted and quit
//   --bench-pages N        time N rounds of page switches, print the figures and quit
//                          (once the pages are warmed up, as a user's first click finds them;
//                          the about page is never warmed: it fetches an image)
//   --cold                 leave the pages cold: no warm-up after the first frame
//   --bench-follow S       follow the log on the logs page for S seconds: event-loop lag
//                          and switches away and back, print the figures and quit
//   --icons DIR            write the application icon as DIR/hicolor/<N>x<N>/apps/zanthe.png

#include "desktop_plugins.h"
#include "main_window.h"
#include "tours.h"

#include "ui/app_icon.h"
#include "ui/main.h"
#include "ui/zanthe_app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

struct Switches {
    QString screenshotDir;
    bool firstFrame = false;
    int benchRounds = 0;
    bool cold = false;
    int followSeconds = 0;
};

QCoro::Task<> start(zanthe::app::HostPlugins plugins, Switches switches) {
    zanthe::ui::ZantheApp* root = co_await zanthe::ui::startApp(std::move(plugins), !switches.cold);
    if (!root) {
        co_return;
    }
    if (switches.firstFrame) {
        reportFirstFrame(root, true);
    } else if (!switches.screenshotDir.isEmpty()) {
        QCoreApplication::exit(co_await renderScreenshots(root, switches.screenshotDir));
    } else if (switches.benchRounds > 0) {
        QCoreApplication::exit(co_await measurePageSwitches(root, switches.benchRounds));
    } else if (switches.followSeconds > 0) {
        QCoreApplication::exit(co_await measureWhileFollowing(root, switches.followSeconds));
    }
}

int writeIcons(const QString& dir) {
    for (int size : zanthe::ui::applicationIconSizes()) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(dir).arg(size);
        if (!QDir().mkpath(folder) || !zanthe::ui::renderApplicationIcon(size).save(folder + "/zanthe.png")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tidelark"));
    QApplication::setApplicationVersion(QStringLiteral(ZANTHE_VERSION));
    QApplication::setWindowIcon(zanthe::ui::applicationIcon());

    QCommandLineParser parser;
    const QCommandLineOption screenshots(QStringLiteral("screenshot-dir"), QStringLiteral("Render every page to DIR."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption firstFrame(QStringLiteral("first-frame"), QStringLiteral("Report the first frame."));
    const QCommandLineOption bench(QStringLiteral("bench-pages"), QStringLiteral("Time page switches."),
                                   QStringLiteral("ROUNDS"));
    const QCommandLineOption follow(QStringLiteral("bench-follow"), QStringLiteral("Measure while following the log."),
                                    QStringLiteral("SECONDS"));
    const QCommandLineOption cold(QStringLiteral("cold"), QStringLiteral("No page warm-up after the first frame."));
    const QCommandLineOption icons(QStringLiteral("icons"), QStringLiteral("Write the application icon to DIR."),
                                   QStringLiteral("DIR"));
    parser.addHelpOption();
    parser.addOptions({screenshots, firstFrame, bench, follow, cold, icons});
    parser.process(app);
    if (parser.isSet(icons)) {
        return writeIcons(parser.value(icons));
    }
    Switches switches{parser.value(screenshots), parser.isSet(firstFrame), parser.value(bench).toInt(),
                      parser.isSet(cold), parser.value(follow).toInt()};
    if (switches.screenshotDir.isEmpty() && !switches.firstFrame && switches.benchRounds <= 0 &&
        switches.followSeconds <= 0) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }

    MainWindow window;
    zanthe::app::HostPlugins plugins{std::make_shared<BundlePackageInfo>(), std::make_shared<DesktopScreenInfo>(),
                                     std::make_shared<MainWindowManager>(&window)};
    QTimer::singleShot(0, &app, [plugins, switches] { start(plugins, switches); });
    return app.exec();
}
