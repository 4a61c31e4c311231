/*
 * Builds the live process settings the update service depends on and supplies the default check
 * that the installation's runtime is stopped. updateBaseUrl prefers the environment value over the
 * build value and strips trailing slashes. current() records the executable path and wraps the
 * version lookup, detached start and process exit as callables. requireInstallationRuntimeStopped
 * first asks whether the web UI still answers, then scans every process command line for paths
 * under the installation's runtime or portable Node directories.
 */
#include "core/updates/services/update_settings.h"

#include "core/errors/user_error.h"
#include "core/platform/process_runner.h"
#include "core/runtime/services/runtime_process_environment.h"
#include "core/runtime/services/runtime_web_ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <unistd.h>

namespace zanthe::updates {

QString updateBaseUrl() {
    QString base = qEnvironmentVariable("ZANTHE_UPDATE_BASE_URL").trimmed();
    if (base.isEmpty()) {
        base = QStringLiteral(ZANTHE_UPDATE_BASE_URL);
    }
    // Strips every trailing slash, so a base ending in two slashes loses both and appended paths
    // such as "/qun.png" get exactly one separator.
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    return base;
}

UpdateSettings UpdateSettings::current() {
    UpdateSettings settings;
    settings.executablePath = QCoreApplication::applicationFilePath();
    settings.appVersion = [] {
        const QString version = QCoreApplication::applicationVersion();
        return version.isEmpty() ? QStringLiteral(ZANTHE_VERSION) : version;
    };
    settings.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    // _exit skips atexit handlers and static destructors, so all C stdio buffers are flushed first
    // to keep pending output.
    settings.exitProcess = [](int exitCode) {
        std::fflush(nullptr);
        ::_exit(exitCode);
    };
    settings.requireRuntimeStopped = &requireInstallationRuntimeStopped;
    return settings;
}

QCoro::Task<> requireInstallationRuntimeStopped(project::ProjectPaths paths) {
    if (co_await runtime::isRuntimeWebUiReady()) {
        throw UserError(QStringLiteral("OpenClaw 仍在运行（端口 %1 被占用），请先停止后再试。")
                            .arg(runtime::kRuntimeGatewayPort));
    }
    // The runtime respawns itself under another process name, so look for anything
    // that runs from this installation's runtime or portable Node.
    const QStringList arguments{QStringLiteral("-axo"), QStringLiteral("args=")};
    const QString ps = QStringLiteral("ps");
    const platform::ProcessResult listed = co_await platform::runProcess(ps, arguments);
    // When ps cannot run, the check passes on the port probe alone.
    if (!listed.succeeded()) {
        co_return;
    }
    // The trailing slash on each marker keeps a sibling directory whose name merely starts with
    // the same text from matching.
    const QStringList markers{paths.openClawDir() + QLatin1Char('/'),
                              QDir(paths.root()).filePath(QStringLiteral("node_mac/"))};
    for (const QString& line : listed.stdoutText().split(QLatin1Char('\n'))) {
        for (const QString& marker : markers) {
            if (line.contains(marker)) {
                throw UserError(QStringLiteral("OpenClaw 进程仍在运行，请先停止后再试。"));
            }
        }
    }
}

} // namespace zanthe::updates
