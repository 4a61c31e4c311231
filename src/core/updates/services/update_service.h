#pragma once

#include "core/backup/config_backups.h"
#include "core/config/services/config_repository.h"
#include "core/updates/models/update_manifest.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zanthe::updates {

// Receives one progress line at the start of each step of a long operation.
using ProgressCallback = std::function<void(const QString&)>;

// The file and network work of updates and backups: the release manifest, the
// runtime and launcher updates with their one-step rollback, and configuration
// backups. Every operation resolves the installation paths itself; nothing is
// cached between calls.
class UpdateService {
public:
    virtual ~UpdateService() = default;

    virtual QCoro::Task<UpdateManifest> checkForUpdates() = 0;
    virtual QCoro::Task<QString> readLocalAppVersion() = 0;
    // Empty when the runtime's package.json is missing or has no version.
    virtual QCoro::Task<QString> readLocalRuntimeVersion() = 0;

    // Replaces openclaw/ and the WeChat plug-in from the archive at `url`, keeping
    // the previous ones as the rollback set. `sha256` (hex), when not empty, must
    // match the download before anything in the installation is touched. The
    // runtime must have been stopped by the caller: the replacement refuses to
    // start while it still runs.
    virtual QCoro::Task<> downloadAndInstallRuntime(QString url, QString sha256, ProgressCallback onProgress) = 0;
    virtual QCoro::Task<> rollbackRuntime(ProgressCallback onProgress) = 0;
    // A complete rollback set exists.
    virtual QCoro::Task<bool> hasRuntimeRollback() = 0;

    // Replaces the running application bundle and ends the process on success.
    virtual QCoro::Task<> downloadAndInstallLauncher(QString url, QString sha256, ProgressCallback onProgress) = 0;
    virtual QCoro::Task<> rollbackLauncher(ProgressCallback onProgress) = 0;
    virtual QCoro::Task<bool> hasLauncherRollback() = 0;

    virtual QCoro::Task<backup::BackupEntry> createConfigBackup() = 0;
    virtual QCoro::Task<QList<backup::BackupEntry>> listConfigBackups() = 0;
    // Restores the documents and regenerates config/openclaw.json from them; yields
    // the copies kept of documents that could not be read (config::withKeptCopies).
    virtual QCoro::Task<config::KeptCopies> restoreConfigBackup(QString path) = 0;
    virtual QCoro::Task<> deleteConfigBackup(QString path) = 0;
    virtual QCoro::Task<> clearAllBackups() = 0;
};

} // namespace zanthe::updates
