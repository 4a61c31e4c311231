#pragma once

#include "core/updates/models/update_manifest.h"
#include "features/updates/presentation/backup_drawer.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zanthe::state {
class Container;
}

namespace zanthe::updates {

class MaintenanceActionCard;

// The updates page ("/updates"): configuration backups, the application and the
// runtime updates with their rollbacks, each on a maintenance card. The launcher
// and runtime cards share one busy state: while either operation runs, neither
// card starts another. Object names: "UpdatesPage", "backupCard", "launcherCard",
// "runtimeCard".
class UpdatesPage : public QWidget {
    Q_OBJECT
public:
    explicit UpdatesPage(state::Container& container, QWidget* parent = nullptr);

    MaintenanceActionCard* backupCard() const { return backupCard_; }
    MaintenanceActionCard* launcherCard() const { return launcherCard_; }
    MaintenanceActionCard* runtimeCard() const { return runtimeCard_; }
    BackupDrawerLayer* backupDrawer() const { return drawer_; }

private:
    void _refresh();
    QCoro::Task<> _loadBackupInfo();
    QCoro::Task<> _createBackup();
    void _showBackupDrawer();
    QCoro::Task<std::optional<UpdateManifest>> _refreshAndGetManifest();
    QCoro::Task<> _checkLauncherUpdate();
    QCoro::Task<> _doLauncherUpdate(LauncherRelease release);
    QCoro::Task<> _rollbackLauncher();
    QCoro::Task<> _checkRuntimeUpdate();
    QCoro::Task<> _doRuntimeUpdate(RuntimeRelease release);
    QCoro::Task<> _rollbackRuntime();

    state::Container& container_;
    MaintenanceActionCard* backupCard_;
    MaintenanceActionCard* launcherCard_;
    MaintenanceActionCard* runtimeCard_;
    QPointer<BackupDrawerLayer> drawer_;
    bool backupBusy_ = false;
    std::optional<QString> backupBusyText_;
    std::optional<QString> latestBackupText_;
};

// Runs the launcher update with its progress in launcherUpdateProgressProvider (the
// updates page and the startup prompt share it). Yields the failure's message, or
// none when it could not start because another update runs. On success the
// process ends.
QCoro::Task<std::optional<QString>> runLauncherUpdate(state::Container& container, LauncherRelease release);

} // namespace zanthe::updates
