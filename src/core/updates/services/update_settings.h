#pragma once

#include "core/project/project_paths.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace zanthe::updates {

using namespace std::chrono_literals;

// The update server base address: ZANTHE_UPDATE_BASE_URL from the environment when
// set, else the build's setting. No trailing slash.
QString updateBaseUrl();

// What the update service takes from its surroundings. Tests replace the process
// parts with recorders.
struct UpdateSettings {
    QString baseUrl = updateBaseUrl();
    // Each of the three limits of the manifest request.
    std::chrono::milliseconds manifestLimit = 15s;
    // A download that receives nothing for this long fails.
    std::chrono::milliseconds downloadStallLimit = 30s;
    QString unzip = QStringLiteral("unzip");
    // The running executable, resolved.
    QString executablePath;
    // The application's own version.
    std::function<QString()> appVersion;
    // Starts a program detached; false when it could not be started.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    // Ends the process at once.
    std::function<void(int exitCode)> exitProcess;
    // Completes when no runtime of the installation runs; throws UserError otherwise.
    std::function<QCoro::Task<>(project::ProjectPaths)> requireRuntimeStopped;

    // The settings of this process.
    static UpdateSettings current();
};

// The default requireRuntimeStopped: the gateway port must be free and no process
// may run from the installation's openclaw/ or portable Node.
QCoro::Task<> requireInstallationRuntimeStopped(project::ProjectPaths paths);

} // namespace zanthe::updates
