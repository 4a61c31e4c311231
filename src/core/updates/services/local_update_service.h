#pragma once

#include "core/config/services/config_repository.h"
#include "core/project/project_context_service.h"
#include "core/updates/services/update_service.h"
#include "core/updates/services/update_settings.h"

#include <memory>

namespace zanthe::updates {

// Progress texts of the update steps.
namespace progress {
inline const QString unpacking = QStringLiteral("正在解压更新包...");
inline const QString backingUp = QStringLiteral("正在备份当前版本...");
inline const QString replacingRuntime = QStringLiteral("正在替换运行时...");
inline const QString updatingPlugin = QStringLiteral("正在更新微信插件...");
inline const QString replacingApp = QStringLiteral("正在替换应用文件...");
inline const QString cleaningUp = QStringLiteral("正在清理临时文件...");
inline const QString restarting = QStringLiteral("正在重启应用...");
} // namespace progress

// The update service over the installation on disk and the update server.
//
// Staging: .update_temp/ and .update_temp_launcher/ under the root hold the download,
// the unpacked content and the folders set aside during a swap; they are removed at
// the end and at the start of the next update. Rollback sets under update_backups/
// are filled in ".partial" folders and renamed into place when complete. Live folders
// are never deleted before their replacement is in place: they are renamed aside and
// renamed back on any failure.
class LocalUpdateService : public UpdateService {
public:
    LocalUpdateService(std::shared_ptr<project::ProjectContextService> context,
                       std::shared_ptr<config::ConfigRepository> configRepository,
                       UpdateSettings settings = UpdateSettings::current());

    QCoro::Task<UpdateManifest> checkForUpdates() override;
    QCoro::Task<QString> readLocalAppVersion() override;
    QCoro::Task<QString> readLocalRuntimeVersion() override;

    QCoro::Task<> downloadAndInstallRuntime(QString url, QString sha256, ProgressCallback onProgress) override;
    QCoro::Task<> rollbackRuntime(ProgressCallback onProgress) override;
    QCoro::Task<bool> hasRuntimeRollback() override;

    QCoro::Task<> downloadAndInstallLauncher(QString url, QString sha256, ProgressCallback onProgress) override;
    QCoro::Task<> rollbackLauncher(ProgressCallback onProgress) override;
    QCoro::Task<bool> hasLauncherRollback() override;

    QCoro::Task<backup::BackupEntry> createConfigBackup() override;
    QCoro::Task<QList<backup::BackupEntry>> listConfigBackups() override;
    QCoro::Task<config::KeptCopies> restoreConfigBackup(QString path) override;
    QCoro::Task<> deleteConfigBackup(QString path) override;
    QCoro::Task<> clearAllBackups() override;

    const UpdateSettings& settings() const { return settings_; }

private:
    // Downloads `url` into `archive`, checks it against `sha256` when given, and
    // unpacks it into the folder "content" beside it, which it returns.
    QCoro::Task<QString> _downloadAndUnpack(QString url, QString sha256, QString archive, ProgressCallback onProgress);
    // The running bundle, or a UserError when the application does not run from one.
    QString _runningBundle() const;
    QCoro::Task<> _installRuntimeFrom(project::ProjectPaths paths, QString staging, QString url, QString sha256,
                                      ProgressCallback onProgress);
    QCoro::Task<> _installLauncherFrom(project::ProjectPaths paths, QString staging, QString bundle, QString url,
                                       QString sha256, ProgressCallback onProgress);

    std::shared_ptr<project::ProjectContextService> context_;
    std::shared_ptr<config::ConfigRepository> configRepository_;
    UpdateSettings settings_;
};

// The runtime rollback set of an installation, and whether it is complete.
QString runtimeRollbackDir(const project::ProjectPaths& paths);
bool isCompleteRuntimeSet(const QString& setDir);

} // namespace zanthe::updates
