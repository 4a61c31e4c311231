/*
 * Builds the updates page from three maintenance cards (configuration backup, launcher and
 * runtime), and each card button starts a handler, most of them coroutines. Seven container cells
 * plus the page's own backup fields feed _refresh, which redraws all three cards together whenever
 * any of those cells changes. A check refreshes the manifest and local versions, compares them in
 * UpdateInfoDialog, and runs the update only after "立即更新". Every coroutine keeps a QPointer to the
 * page and tests it after each await, because the page can be destroyed while one is suspended.
 * runLauncherUpdate is a free function, so callers other than this page can run the same launcher
 * update.
 */
#include "features/updates/presentation/updates_page.h"

#include "core/errors/user_error.h"
#include "core/updates/providers/update_providers.h"
#include "features/shared/confirmation_dialog.h"
#include "features/shared/page_content_layout.h"
#include "features/shared/transient_notice.h"
#include "features/updates/presentation/backup_drawer.h"
#include "features/updates/presentation/maintenance_action_card.h"
#include "features/updates/presentation/update_info_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zanthe::updates {

namespace {

// An empty version shows texts::unknownVersion; any other string is shown unchanged.
QString shownVersion(const QString& version) { return version.isEmpty() ? texts::unknownVersion : version; }

// Initial backup card content: _refresh immediately replaces both fact values through setValues,
// taking the second from latestBackupText_.
shared::ActionCardContent backupContent() {
    return {QStringLiteral("health_and_safety"),
            QStringLiteral("一键修复 OpenClaw"),
            QStringLiteral("备份当前配置，或从备份中恢复。备份包含 Telegram、微信、模型等配置文件。"),
            {shared::CardFact{QStringLiteral("修复策略"), QStringLiteral("备份配置后可一键恢复")},
             shared::CardFact{QStringLiteral("最近备份"), QStringLiteral("暂无备份")}},
            QStringLiteral("立即备份"),
            QStringLiteral("查看备份列表")};
}

// Status and version start as texts::checking and texts::unknownVersion until the first _refresh
// fills in what the container holds.
shared::ActionCardContent launcherContent() {
    return {QStringLiteral("system_update"),
            QStringLiteral("Tidelark更新"),
            QStringLiteral("更新Tidelark本身。这类更新通常需要重启应用才能完成替换。"),
            {shared::CardFact{QStringLiteral("当前状态"), texts::checking},
             shared::CardFact{QStringLiteral("当前软件版本"), texts::unknownVersion}},
            QStringLiteral("检查更新"),
            QStringLiteral("回退上个版本")};
}

// Same layout as the launcher card, but the facts are read from the runtime providers in _refresh.
shared::ActionCardContent runtimeContent() {
    return {QStringLiteral("update"),
            QStringLiteral("OpenClaw 更新"),
            QStringLiteral("更新 openclaw/ 运行时目录，同时更新微信插件。如果更新前正在运行，系统会先停止再恢复运行。"),
            {shared::CardFact{QStringLiteral("当前状态"), texts::checking},
             shared::CardFact{QStringLiteral("当前运行时版本"), texts::unknownVersion}},
            QStringLiteral("检查更新"),
            QStringLiteral("回退上个版本")};
}

// False while the cell is loading or has no value; true only when the loaded value is true. This
// decides whether the card's rollback button is enabled.
bool rollbackAvailable(state::Container& container, const state::AsyncProvider<bool>& provider) {
    const state::AsyncCell<bool>& cell = container.watch(provider);
    return cell.hasValue() && *cell.value();
}

} // namespace

// Yields nullopt in two cases: when another update is already busy, and when the install returns
// without throwing. Yields texts::noPackage when the release has no URL, or an empty one, for this
// platform. Otherwise it yields the prefixed failure message. Progress text goes through
// launcherUpdateProgressProvider so every watcher of that cell sees it.
QCoro::Task<std::optional<QString>> runLauncherUpdate(state::Container& container, LauncherRelease release) {
    if (isUpdateBusy(container)) {
        co_return std::nullopt;
    }
    const std::optional<QString> url = release.currentPlatformUrl();
    if (!url || url->isEmpty()) {
        co_return texts::noPackage;
    }
    // The progress callback and the cleanup after the await go through this guard, so they do
    // nothing once the container is destroyed.
    QPointer<state::Container> guard(&container);
    const std::shared_ptr<UpdateService> service = container.instance(updateServiceProvider);
    auto& progress = container.state(launcherUpdateProgressProvider);
    progress.set(texts::installing);
    ProgressCallback onProgress = [guard](const QString& text) {
        if (guard) {
            guard->state(launcherUpdateProgressProvider).set(text);
        }
    };
    QString failure;
    try {
        co_await service->downloadAndInstallLauncher(*url, release.currentPlatformSha256(), std::move(onProgress));
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    // The progress is cleared after both success and failure, so the cards stop showing the
    // install's progress text.
    if (guard) {
        guard->state(launcherUpdateProgressProvider).set(std::nullopt);
    }
    if (failure.isEmpty()) {
        co_return std::nullopt;  // only where ending the process is recorded instead (tests)
    }
    co_return QStringLiteral("Tidelark更新失败：") + failure;
}

// Creates the cards, wires each card's two buttons, subscribes to the cells, then fills the cards
// at once and starts loading the backup list in the background.
UpdatesPage::UpdatesPage(state::Container& container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("UpdatesPage"));
    auto* frame = new shared::PageContentLayout(shared::PageContentWidth::wide,
                                                shared::PageContentLayout::Scrolling::vertical, this);
    frame->fill(this);
    QVBoxLayout* cards = frame->makeColumn();
    backupCard_ = new MaintenanceActionCard(backupContent(), true, frame->content());
    backupCard_->setObjectName(QStringLiteral("backupCard"));
    launcherCard_ = new MaintenanceActionCard(launcherContent(), false, frame->content());
    launcherCard_->setObjectName(QStringLiteral("launcherCard"));
    runtimeCard_ = new MaintenanceActionCard(runtimeContent(), false, frame->content());
    runtimeCard_->setObjectName(QStringLiteral("runtimeCard"));
    cards->addWidget(backupCard_);
    cards->addWidget(launcherCard_);
    cards->addWidget(runtimeCard_);
    cards->addStretch(1);

    connect(backupCard_->primaryButton(), &QPushButton::clicked, this, [this] { _createBackup(); });
    connect(backupCard_->secondaryButton(), &QPushButton::clicked, this, [this] { _showBackupDrawer(); });
    connect(launcherCard_->primaryButton(), &QPushButton::clicked, this, [this] { _checkLauncherUpdate(); });
    connect(launcherCard_->secondaryButton(), &QPushButton::clicked, this, [this] { _rollbackLauncher(); });
    connect(runtimeCard_->primaryButton(), &QPushButton::clicked, this, [this] { _checkRuntimeUpdate(); });
    connect(runtimeCard_->secondaryButton(), &QPushButton::clicked, this, [this] { _rollbackRuntime(); });

    // A change to any of these seven cells redraws all three cards, not only the card the cell
    // belongs to.
    for (state::Cell* cell : std::initializer_list<state::Cell*>{
             &container_.watch(updateManifestProvider), &container_.watch(localAppVersionProvider),
             &container_.watch(localRuntimeVersionProvider), &container_.watch(hasLauncherRollbackProvider),
             &container_.watch(hasRuntimeRollbackProvider), &container_.state(launcherUpdateProgressProvider),
             &container_.state(runtimeUpdateProgressProvider)}) {
        connect(cell, &state::Cell::changed, this, &UpdatesPage::_refresh);
    }
    _refresh();
    _loadBackupInfo();
}

// Redraws every card from current state; it is cheap to call and is called after each change.
// Check buttons are disabled while the manifest is loading. Both update cards get the same busy
// flag, so a running launcher update also shows the runtime card as busy; each card shows only its
// own progress text, or an empty one when that is unset.
void UpdatesPage::_refresh() {
    backupCard_->setValues(QStringLiteral("备份配置后可一键恢复"), latestBackupText_.value_or(QStringLiteral("暂无备份")));
    backupCard_->setBusy(backupBusy_, backupBusyText_.value_or(QString()));

    const bool checking = container_.watch(updateManifestProvider).isLoading();
    const bool busy = isUpdateBusy(container_);
    const std::optional<QString>& launcherProgress = container_.state(launcherUpdateProgressProvider).value();
    const std::optional<QString>& runtimeProgress = container_.state(runtimeUpdateProgressProvider).value();

    launcherCard_->setValues(launcherStatusText(container_),
                             shownVersion(currentText(container_, localAppVersionProvider)));
    launcherCard_->setActions(!checking, rollbackAvailable(container_, hasLauncherRollbackProvider));
    launcherCard_->setBusy(busy, launcherProgress.value_or(QString()));

    runtimeCard_->setValues(runtimeStatusText(container_),
                            shownVersion(currentText(container_, localRuntimeVersionProvider)));
    runtimeCard_->setActions(!checking, rollbackAvailable(container_, hasRuntimeRollbackProvider));
    runtimeCard_->setBusy(busy, runtimeProgress.value_or(QString()));
}

// When listing fails, it returns before touching latestBackupText_, so the card keeps its previous
// text. An empty list shows "暂无备份"; otherwise the first entry's modifiedAt is formatted.
QCoro::Task<> UpdatesPage::_loadBackupInfo() {
    QPointer<UpdatesPage> self(this);
    const std::shared_ptr<UpdateService> service = container_.instance(updateServiceProvider);
    QList<backup::BackupEntry> list;
    try {
        list = co_await service->listConfigBackups();
    } catch (const std::exception&) {
        co_return;  // the pill keeps its text
    }
    if (!self) {
        co_return;
    }
    latestBackupText_ = list.isEmpty() ? QStringLiteral("暂无备份") : formatBackupTime(list.first().modifiedAt, false);
    _refresh();
}

// The busy flag is set and drawn before the first await, so the card shows progress at once. On
// success the backup list is reloaded before the notice "配置已备份。"; on failure the notice carries
// the error. The busy state is cleared only if the page still exists.
QCoro::Task<> UpdatesPage::_createBackup() {
    QPointer<UpdatesPage> self(this);
    backupBusy_ = true;
    backupBusyText_ = texts::checking;
    _refresh();
    const std::shared_ptr<UpdateService> service = container_.instance(updateServiceProvider);
    QString notice = QStringLiteral("配置已备份。");
    try {
        co_await service->createConfigBackup();
        if (self) {
            co_await self->_loadBackupInfo();
        }
    } catch (const std::exception& error) {
        notice = QStringLiteral("备份失败：") + describeError(error);
    }
    if (!self) {
        co_return;
    }
    shared::showTransientNotice(self, notice);
    backupBusy_ = false;
    backupBusyText_.reset();
    _refresh();
}

// At most one drawer is open at a time: a second click while drawer_ is still alive does nothing,
// and so does a click when the page has no window.
void UpdatesPage::_showBackupDrawer() {
    if (drawer_ || !window()) {
        return;
    }
    auto* drawer = new BackupDrawer(QStringLiteral("选择要恢复的备份"));
    QPointer<UpdatesPage> self(this);
    state::Container* container = &container_;
    // The container is captured by pointer, so restoring invalidates configuration state even when
    // the page is already gone; only the backup reload needs the page.
    auto onRestored = [self, container] {
        invalidateConfigurationState(*container);
        if (self) {
            self->_loadBackupInfo();
        }
    };
    auto onChanged = [self] {
        if (self) {
            self->_loadBackupInfo();
        }
    };
    drawer->body()->insertWidget(0, new BackupListPanel(container_, onRestored, onChanged, drawer));
    drawer_ = new BackupDrawerLayer(window(), drawer);
    // Clearing drawer_ here is what lets the next click on the secondary button open a new drawer.
    connect(drawer_, &BackupDrawerLayer::dismissed, this, [this] {
        if (drawer_) {
            drawer_->hide();
            drawer_->deleteLater();
            drawer_.clear();
        }
    });
    // The drawer covers the window, so it leaves with the page.
    connect(this, &QObject::destroyed, drawer_.data(), &QObject::deleteLater);
}

// Invalidates the manifest and both local versions, then awaits them in order: runtime version,
// app version, manifest. The callers then compare against freshly read local versions. Any
// exception shows texts::checkFailed with the message and yields nullopt.
QCoro::Task<std::optional<UpdateManifest>> UpdatesPage::_refreshAndGetManifest() {
    QPointer<UpdatesPage> self(this);
    state::Container& container = container_;  // outlives the page
    container.invalidate(updateManifestProvider);
    container.invalidate(localRuntimeVersionProvider);
    container.invalidate(localAppVersionProvider);
    try {
        co_await container.future(localRuntimeVersionProvider);
        co_await container.future(localAppVersionProvider);
        co_return co_await container.future(updateManifestProvider);
    } catch (const std::exception& error) {
        shared::showTransientNotice(self, texts::checkFailed + QLatin1Char(' ') + describeError(error));
    }
    co_return std::nullopt;
}

// isUpdate(latest, local) sets hasUpdate; without an update the dialog offers only "关闭", so ask
// yields false and nothing runs. The page must still exist after both awaits.
QCoro::Task<> UpdatesPage::_checkLauncherUpdate() {
    QPointer<UpdatesPage> self(this);
    const std::optional<UpdateManifest> manifest = co_await _refreshAndGetManifest();
    if (!manifest || !self) {
        co_return;
    }
    const QString local = currentText(container_, localAppVersionProvider);
    const LauncherRelease release = manifest->launcher;
    const UpdateInfo info{QStringLiteral("Tidelark更新"), local, release.version, release.releaseNotes,
                          isUpdate(release.version, local)};
    if (!co_await UpdateInfoDialog::ask(this, info) || !self) {
        co_return;
    }
    co_await _doLauncherUpdate(release);
}

// Only a failure message is shown; nullopt from a busy state or from a finished install shows
// nothing.
QCoro::Task<> UpdatesPage::_doLauncherUpdate(LauncherRelease release) {
    QPointer<UpdatesPage> self(this);
    const std::optional<QString> failure = co_await runLauncherUpdate(container_, release);
    if (failure) {
        shared::showTransientNotice(self, *failure);
    }
}

// Anything but an explicit true from the confirmation ends the call. Busy is checked after the
// dialog because another update can start while it is open. Progress reads texts::rollingBack
// until the rollback ends, then it is cleared whether the rollback succeeded or failed.
QCoro::Task<> UpdatesPage::_rollbackLauncher() {
    QPointer<UpdatesPage> self(this);
    if (co_await shared::ConfirmationDialog::ask(this, QStringLiteral("确认回退到上一个版本？")) != true || !self
        || isUpdateBusy(container_)) {
        co_return;
    }
    QPointer<state::Container> guard(&container_);
    const std::shared_ptr<UpdateService> service = container_.instance(updateServiceProvider);
    container_.state(launcherUpdateProgressProvider).set(texts::rollingBack);
    ProgressCallback onProgress = [guard](const QString& text) {
        if (guard) {
            guard->state(launcherUpdateProgressProvider).set(text);
        }
    };
    try {
        co_await service->rollbackLauncher(std::move(onProgress));
    } catch (const std::exception& error) {
        shared::showTransientNotice(self, QStringLiteral("回滚失败：") + describeError(error));
    }
    if (guard) {
        guard->state(launcherUpdateProgressProvider).set(std::nullopt);
    }
}

// Runtime counterpart of _checkLauncherUpdate, comparing the manifest's runtime release with the
// local runtime version.
QCoro::Task<> UpdatesPage::_checkRuntimeUpdate() {
    QPointer<UpdatesPage> self(this);
    const std::optional<UpdateManifest> manifest = co_await _refreshAndGetManifest();
    if (!manifest || !self) {
        co_return;
    }
    const QString local = currentText(container_, localRuntimeVersionProvider);
    const RuntimeRelease release = manifest->runtime;
    const UpdateInfo info{QStringLiteral("OpenClaw 更新"), local, release.version, release.releaseNotes,
                          isUpdate(release.version, local)};
    if (!co_await UpdateInfoDialog::ask(this, info) || !self) {
        co_return;
    }
    co_await _doRuntimeUpdate(release);
}

// An empty package URL is reported before the busy check; a busy state returns silently. On
// success the notice reads texts::runtimeUpdated, and on failure it shows the prefixed error.
QCoro::Task<> UpdatesPage::_doRuntimeUpdate(RuntimeRelease release) {
    QPointer<UpdatesPage> self(this);
    if (release.url.isEmpty()) {
        shared::showTransientNotice(self, texts::noPackage);
        co_return;
    }
    if (isUpdateBusy(container_)) {
        co_return;
    }
    try {
        co_await runRuntimeUpdate(container_, release);
        shared::showTransientNotice(self, texts::runtimeUpdated);
    } catch (const std::exception& error) {
        shared::showTransientNotice(self, QStringLiteral("运行时更新失败：") + describeError(error));
    }
}

// Same confirmation and busy rules as _rollbackLauncher; the work and any progress it reports are
// left to runRuntimeRollback.
QCoro::Task<> UpdatesPage::_rollbackRuntime() {
    QPointer<UpdatesPage> self(this);
    if (co_await shared::ConfirmationDialog::ask(this, QStringLiteral("确认回退到上一个版本？")) != true || !self
        || isUpdateBusy(container_)) {
        co_return;
    }
    try {
        co_await runRuntimeRollback(container_);
        shared::showTransientNotice(self, texts::rolledBack);
    } catch (const std::exception& error) {
        shared::showTransientNotice(self, QStringLiteral("回滚失败：") + describeError(error));
    }
}

} // namespace zanthe::updates
