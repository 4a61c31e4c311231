#include "tours.h"

#include "ui/zanthe_app.h"
#include "app/providers/theme_mode_provider.h"
#include "app/router/app_router.h"
#include "app/router/routes.h"
#include "features/shell/app_shell_page.h"
#include "features/shared/transient_notice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

QCoro::Task<> pause(int milliseconds) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(milliseconds);
    co_await timer;
}

QString fileNameFor(const QString& route, const QString& look) {
    QString name = route.mid(1);
    return name + QLatin1Char('-') + look + QStringLiteral(".png");
}

long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// CPU time of this thread in milliseconds: unlike wall time, not inflated by other
// processes on a busy machine.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// "median M pP Q max X" of `times` (not empty), in milliseconds.
QString summaryOf(QList<double> times, int percentile) {
    std::sort(times.begin(), times.end());
    return QStringLiteral("median %1 p%2 %3 max %4")
        .arg(times[times.size() / 2], 0, 'f', 2)
        .arg(percentile)
        .arg(times[static_cast<int>(times.size() * percentile / 100.0)], 0, 'f', 2)
        .arg(times.back(), 0, 'f', 2);
}

// Waits (at most 3 s) until the host's page warm-up is through, as a user's first
// click would find it; yields how long that took, or -1 when it was not (--cold).
QCoro::Task<qint64> waitForWarmPages(zanthe::ui::ZantheApp* root) {
    QPointer<QWidget> window(root->window());
    QElapsedTimer warming;
    warming.start();
    while (window && !root->shell()->pagesWarm() && warming.elapsed() < 3000) {
        co_await pause(10);
    }
    co_return window && root->shell()->pagesWarm() ? warming.elapsed() : -1;
}

// Notices the first paint of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return false;
    }
};

// Runs the event loop until the window's next frame has painted `page` (what Qt
// repaints after a switch: the page and whatever changed around it).
void waitForFrame(QWidget* page) {
    PaintWatch watch;
    page->installEventFilter(&watch);
    QElapsedTimer limit;
    limit.start();
    while (!watch.painted && limit.elapsed() < 500) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    page->removeEventFilter(&watch);
}

// Focus rings (cropped around the focused control) and a transient notice, in the
// current look: <focus-…|notice>-<look>.png.
QCoro::Task<> renderFocusAndNotice(zanthe::ui::ZantheApp* root, QString dir, QString look) {
    namespace routes = zanthe::app::routes;
    QPointer<QWidget> window(root->window());
    auto& router = root->container().read(zanthe::app::appRouterProvider);
    struct Target {
        QString route, objectName, file;
    };
    const Target targets[] = {
        {routes::welcome, QStringLiteral("navTile:/workspace"), QStringLiteral("focus-sidebar")},
        {routes::welcome, QStringLiteral("_PrimaryActionButton"), QStringLiteral("focus-button")},
        {routes::models, QStringLiteral("modelAddButton"), QStringLiteral("focus-models-button")},
        {routes::workspace, QStringLiteral("_CompactToggle"), QStringLiteral("focus-switch")},
        {routes::channels, QStringLiteral("channelSwitch"), QStringLiteral("focus-channel-switch")},
        {routes::welcome, QStringLiteral("themePillLight"), QStringLiteral("focus-theme-pill")},
    };
    for (const Target& target : targets) {
        router.go(target.route);
        co_await pause(500);
        if (!window) {
            co_return;
        }
        // The first that can take the focus: a disabled one draws no ring.
        QWidget* control = nullptr;
        for (auto* candidate : window->findChildren<QWidget*>(target.objectName)) {
            if (candidate->isVisible() && candidate->isEnabled()) {
                control = candidate;
                break;
            }
        }
        if (!control) {
            std::fprintf(stderr, "no enabled %s on %s\n", qPrintable(target.objectName), qPrintable(target.route));
            continue;
        }
        control->setFocus(Qt::TabFocusReason);
        co_await pause(200);
        const QRect around = QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(-24, -24, 24, 24);
        window->grab(around).save(QDir(dir).filePath(target.file + QLatin1Char('-') + look + QStringLiteral(".png")));
        control->clearFocus();  // the next renders show no ring
    }
    router.go(routes::models);
    co_await pause(500);
    if (!window) {
        co_return;
    }
    zanthe::shared::showTransientNotice(root->shell()->page(), QStringLiteral("默认模型已保存。"));
    co_await pause(400);
    window->grab().save(QDir(dir).filePath(QStringLiteral("notice-") + look + QStringLiteral(".png")));
}

} // namespace

QCoro::Task<int> renderScreenshots(zanthe::ui::ZantheApp* root, QString dir) {
    QDir().mkpath(dir);
    QPointer<QWidget> window(root->window());
    auto& container = root->container();
    auto& router = container.read(zanthe::app::appRouterProvider);
    const std::pair<zanthe::app::ThemeMode, QString> looks[] = {{zanthe::app::ThemeMode::dark, QStringLiteral("dark")},
                                                                 {zanthe::app::ThemeMode::light, QStringLiteral("light")}};
    int failures = 0;
    for (const auto& [mode, look] : looks) {
        if (container.state(zanthe::app::themeModeProvider).value() != mode) {
            container.state(zanthe::app::themeModeProvider).set(mode);
        }
        co_await pause(400);  // the cross-fade
        for (const QString& route : zanthe::app::routes::all()) {
            router.go(route);
            co_await pause(600);  // let the page's providers load
            if (!window) {
                co_return 1;
            }
            const QString path = QDir(dir).filePath(fileNameFor(route, look));
            if (!window->grab().save(path)) {
                std::fprintf(stderr, "could not write %s\n", qPrintable(path));
                ++failures;
            }
        }
        co_await renderFocusAndNotice(root, dir, look);
        router.go(zanthe::app::routes::welcome);
        co_await pause(200);
        if (!window) {
            co_return 1;
        }
        if (auto* close = window->findChild<QAbstractButton*>(QStringLiteral("windowClose"))) {
            close->click();
            co_await pause(200);
            window->grab().save(QDir(dir).filePath(QStringLiteral("close-confirmation-") + look + QStringLiteral(".png")));
            if (auto* cancel = window->findChild<QAbstractButton*>(QStringLiteral("confirmationCancel"))) {
                cancel->click();
            }
            co_await pause(100);
        }
    }
    std::printf("screenshots written to %s\n", qPrintable(dir));
    co_return failures == 0 ? 0 : 1;
}

QCoro::Task<int> measurePageSwitches(zanthe::ui::ZantheApp* root, int rounds) {
    QPointer<QWidget> window(root->window());
    auto& router = root->container().read(zanthe::app::appRouterProvider);
    QList<double> wall;
    QList<double> cpu;
    QMap<QString, QList<double>> cpuByRoute;
    QMap<QString, QList<double>> wallByRoute;
    co_await pause(300);
    // The host warms the pages up after its first frame; a user's first click comes
    // after that (without it, --cold, the first visits show what it saves).
    const qint64 warmAfter = co_await waitForWarmPages(root);
    if (warmAfter >= 0) {
        std::printf("pages-warm-after-ms %lld\n", static_cast<long long>(warmAfter + 300));
    }
    for (int round = 0; round < rounds; ++round) {
        for (const QString& route : zanthe::app::routes::all()) {
            if (!window) {
                co_return 1;
            }
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = threadCpuMilliseconds();
            router.go(route);
            waitForFrame(root->shell()->page());
            wall.append(timer.nsecsElapsed() / 1e6);
            cpu.append(threadCpuMilliseconds() - cpuStart);
            cpuByRoute[route].append(cpu.back());
            wallByRoute[route].append(wall.back());
            co_await pause(30);  // let each page's first loads start, as a user's visit would
        }
    }
    co_await pause(500);
    auto summary = [](const QList<double>& times) { return summaryOf(times, 90); };
    std::printf("page-switch-wall-ms %s (n=%lld)\n", qPrintable(summary(wall)), static_cast<long long>(wall.size()));
    std::printf("page-switch-cpu-ms %s\n", qPrintable(summary(cpu)));
    for (auto [route, times] : cpuByRoute.asKeyValueRange()) {
        // The first visit pays for what later visits find ready (styles, fonts, caches).
        std::printf("page-switch-cpu-ms %s first %.2f then %s\n", qPrintable(route), times.front(),
                    qPrintable(summary(times.mid(1).isEmpty() ? times : times.mid(1))));
    }
    for (auto [route, times] : wallByRoute.asKeyValueRange()) {
        std::printf("page-switch-wall-ms %s first %.2f then %s\n", qPrintable(route), times.front(),
                    qPrintable(summary(times.mid(1).isEmpty() ? times : times.mid(1))));
    }
    std::printf("rss-after-all-pages-kb %ld\n", residentKilobytes());
    std::fflush(stdout);
    co_return 0;
}

QCoro::Task<int> measureWhileFollowing(zanthe::ui::ZantheApp* root, int seconds) {
    namespace routes = zanthe::app::routes;
    QPointer<QWidget> window(root->window());
    auto& router = root->container().read(zanthe::app::appRouterProvider);
    co_await waitForWarmPages(root);
    router.go(routes::logs);
    co_await pause(1000);  // the first read is done; from here on the page follows

    // How late a 10 ms timer fires while the page follows: the event loop's lag.
    QList<double> lateness;
    QElapsedTimer clock;
    clock.start();
    qint64 expected = clock.nsecsElapsed() + 10'000'000;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        lateness.append(std::max<qint64>(0, now - expected) / 1e6);
        expected = now + 10'000'000;
    });
    tick.start(10);
    co_await pause(seconds * 1000);
    tick.stop();

    // Switches away from the following page and back.
    QList<double> away;
    QList<double> back;
    for (int round = 0; round < 10 && window; ++round) {
        for (const auto& [route, times] : {std::pair{routes::welcome, &away}, std::pair{routes::logs, &back}}) {
            QElapsedTimer timer;
            timer.start();
            router.go(route);
            waitForFrame(root->shell()->page());
            times->append(timer.nsecsElapsed() / 1e6);
            co_await pause(route == routes::logs ? 600 : 30);  // the logs page follows again
        }
    }
    if (!window) {
        co_return 1;
    }
    auto summary = [](const QList<double>& times) { return summaryOf(times, 99); };
    std::printf("timer-lateness-ms while following %s (n=%lld)\n", qPrintable(summary(lateness)),
                static_cast<long long>(lateness.size()));
    std::printf("switch-wall-ms from the following logs page %s\n", qPrintable(summary(away)));
    std::printf("switch-wall-ms to the logs page %s\n", qPrintable(summary(back)));
    std::fflush(stdout);
    co_return 0;
}

void reportFirstFrame(zanthe::ui::ZantheApp* root, bool quit) {
    // The root is painted in the window's next frame; repaint() does that frame now,
    // so the time below is when its pixels were ready for the screen.
    QTimer::singleShot(0, root, [root, quit] {
        root->window()->repaint();
        std::printf("first-frame-epoch-ms %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        // The process's own CPU time up to here: not inflated by a busy machine.
        std::printf("first-frame-cpu-ms %.1f\n", std::clock() * 1000.0 / CLOCKS_PER_SEC);
        std::fflush(stdout);
        if (quit) {
            QCoreApplication::exit(0);
        }
    });
}
