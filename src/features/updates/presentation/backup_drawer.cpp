/*
 * Implements the backup list panel and the drawer that hosts it. The panel's state is loading_ and
 * entries_, and _render rebuilds the whole body after each change. _loadBackups, _restore, _delete
 * and _clearAll are coroutines that call the update service from the container and show a notice
 * on failure. After each await they check a QPointer, because the panel can be deleted meanwhile.
 * The drawer supplies the heading, the close button and a scroll column, and the layer slides the
 * drawer in and turns its close request into dismissal.
 */
#include "features/updates/presentation/backup_drawer.h"

#include "app/theme/theme_roles.h"
#include "core/errors/user_error.h"
#include "core/updates/providers/update_providers.h"
#include "features/shared/confirmation_dialog.h"
#include "features/shared/transient_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zanthe::updates {

// toString uses the time's own time spec; no conversion to local time happens here.
QString formatBackupTime(const QDateTime& time, bool withSeconds) {
    return time.toString(withSeconds ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm"));
}

BackupListPanel::BackupListPanel(state::Container& container, std::function<void()> onRestored,
                                 std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), container_(container), onRestored_(std::move(onRestored)), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("backupListPanel"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // loading_ starts true, so this first render shows the spinner. _loadBackups then renders
    // twice more itself, and its task is not awaited.
    _render();
    _loadBackups();
}

QCoro::Task<> BackupListPanel::_loadBackups() {
    QPointer<BackupListPanel> self(this);
    loading_ = true;
    _render();
    // The service is held by shared_ptr, so it stays alive across the await even if the panel goes
    // away.
    const std::shared_ptr<UpdateService> service = container_.instance(updateServiceProvider);
    QList<backup::BackupEntry> list;
    // On failure list stays empty, so after the notice the panel shows "暂无备份" instead of staying
    // on the spinner.
    try {
        list = co_await service->listConfigBackups();
    } catch (const std::exception& error) {
        if (self) {
            shared::showTransientNotice(self, describeError(error));
        }
    }
    // No member may be touched after the await if the panel was deleted; the QPointer tells.
    if (!self) {
        co_return;
    }
    entries_ = list;
    loading_ = false;
    _render();
}

QCoro::Task<> BackupListPanel::_restore(backup::BackupEntry entry) {
    QPointer<BackupListPanel> self(this);
    // Anything but an explicit yes ends here. self is checked too because the panel may have been
    // deleted while the dialog waited.
    if (co_await shared::ConfirmationDialog::ask(this, QStringLiteral("确认恢复这个备份？当前配置会被覆盖。")) != true
        || !self) {
        co_return;
    }
    const std::shared_ptr<UpdateService> service = container_.instance(updateServiceProvider);
    // The callback is copied into the coroutine frame before the await, so it can still run after
    // the panel is deleted.
    const std::function<void()> onRestored = onRestored_;
    config::KeptCopies kept;
    try {
        kept = co_await service->restoreConfigBackup(entry.path);
    } catch (const std::exception& error) {
        shared::showTransientNotice(self, QStringLiteral("恢复失败：") + describeError(error));
        co_return;
    }
    if (onRestored) {
        onRestored();
    }
    shared::showTransientNotice(self, config::withKeptCopies(QStringLiteral("配置已从备份恢复。"), kept));
}

QCoro::Task<> BackupListPanel::_delete(backup::BackupEntry entry) {
    QPointer<BackupListPanel> self(this);
    if (co_await shared::ConfirmationDialog::ask(this, QStringLiteral("确认删除这个备份？删除后无法恢复。")) != true
        || !self) {
        co_return;
    }
    const std::shared_ptr<UpdateService> service = container_.instance(updateServiceProvider);
    const std::function<void()> onChanged = onChanged_;
    try {
        co_await service->deleteConfigBackup(entry.path);
    } catch (const std::exception& error) {
        shared::showTransientNotice(self, describeError(error));
        co_return;
    }
    // The reload is awaited before onChanged, so listeners run after the list already shows the
    // deletion.
    if (self) {
        co_await self->_loadBackups();
    }
    if (onChanged) {
        onChanged();
    }
}

QCoro::Task<> BackupListPanel::_clearAll() {
    QPointer<BackupListPanel> self(this);
    if (co_await shared::ConfirmationDialog::ask(this, QStringLiteral("确认清空所有配置备份？清空后无法恢复。")) != true
        || !self) {
        co_return;
    }
    const std::shared_ptr<UpdateService> service = container_.instance(updateServiceProvider);
    const std::function<void()> onChanged = onChanged_;
    try {
        co_await service->clearAllBackups();
    } catch (const std::exception& error) {
        shared::showTransientNotice(self, QStringLiteral("清空备份失败：") + describeError(error));
        co_return;
    }
    if (self) {
        co_await self->_loadBackups();
    }
    if (onChanged) {
        onChanged();
    }
    shared::showTransientNotice(self, QStringLiteral("所有备份已清空。"));
}

void BackupListPanel::_render() {
    // The old body is hidden at once and deleted later, so a signal still being delivered from one
    // of its buttons does not reach a destroyed widget.
    if (body_) {
        body_->hide();
        body_->deleteLater();
    }
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (loading_) {
        auto* spinner = new QProgressBar(body_);
        spinner->setObjectName(QStringLiteral("backupListLoading"));
        // A 0..0 range makes the bar indeterminate.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedWidth(120);
        column->addWidget(spinner, 0, Qt::AlignCenter);
    } else if (entries_.isEmpty()) {
        auto* empty = theme::makeLabel(QStringLiteral("暂无备份"), theme::TextStyle::bodyMedium,
                                       theme::TextTone::secondary, body_);
        empty->setObjectName(QStringLiteral("backupListEmpty"));
        column->addWidget(empty, 0, Qt::AlignCenter);
    } else {
        for (const backup::BackupEntry& entry : entries_) {
            auto* row = new QFrame(body_);
            row->setObjectName(QStringLiteral("backupRow"));
            theme::setSurfaceRole(row, theme::SurfaceRole::pill);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(14, 10, 10, 10);
            auto* time = theme::makeLabel(formatBackupTime(entry.modifiedAt, true), theme::TextStyle::bodyMedium, row);
            time->setObjectName(QStringLiteral("backupRowTime"));
            line->addWidget(time, 1);
            auto* restore = theme::makeButton(QStringLiteral("恢复"), theme::ButtonVariant::filled, row);
            restore->setObjectName(QStringLiteral("backupRestore"));
            // Each lambda copies its own entry, so the action uses that backup's path even after
            // entries_ is replaced by a reload.
            connect(restore, &QPushButton::clicked, this, [this, entry] { _restore(entry); });
            auto* remove = theme::makeButton(QStringLiteral("删除"), theme::ButtonVariant::outlined, row);
            remove->setObjectName(QStringLiteral("backupDelete"));
            connect(remove, &QPushButton::clicked, this, [this, entry] { _delete(entry); });
            line->addWidget(restore);
            line->addWidget(remove);
            column->addWidget(row);
        }
        // Clear-all is offered only when there is at least one backup.
        auto* clear = theme::makeButton(QStringLiteral("清空所有备份"), theme::ButtonVariant::outlined, body_);
        clear->setObjectName(QStringLiteral("backupClearAll"));
        connect(clear, &QPushButton::clicked, this, [this] { _clearAll(); });
        column->addSpacing(6);
        column->addWidget(clear, 0, Qt::AlignCenter);
    }
    // Each render appends a fresh body to column_; the old body leaves the layout when its
    // deferred deletion runs.
    column_->addWidget(body_);
}

namespace {

constexpr int kEntranceMs = 220;

} // namespace

BackupDrawer::BackupDrawer(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("backupDrawerPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(14);
    auto* header = new QHBoxLayout;
    auto* heading = theme::makeLabel(title, theme::TextStyle::titleLarge, this);
    heading->setObjectName(QStringLiteral("backupDrawerTitle"));
    header->addWidget(heading, 1);
    auto* close = theme::makeButton(QStringLiteral("关闭"), theme::ButtonVariant::text, this);
    close->setObjectName(QStringLiteral("backupDrawerClose"));
    connect(close, &QPushButton::clicked, this, &BackupDrawer::closeRequested);
    header->addWidget(close);
    column->addLayout(header);
    // The trailing stretch pushes whatever is placed above it to the top of the scroll area.
    body_ = shared::addDrawerScrollArea(column, QMargins());
    body_->setSpacing(10);
    body_->addStretch(1);
}

void BackupDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    shared::paintDrawerSurface(painter, *this);
}

BackupDrawerLayer::BackupDrawerLayer(QWidget* window, BackupDrawer* drawer)
    : shared::DrawerLayer(window, drawer, BackupDrawer::kWidth), drawer_(drawer) {
    setObjectName(QStringLiteral("backupDrawer"));
    connect(drawer_, &BackupDrawer::closeRequested, this, &BackupDrawerLayer::dismissed);
    // Focus on the layer lets key presses such as Esc reach it from the start.
    setFocus();
    // The layer slides in over 220 ms.
    slideIn(kEntranceMs);
}

} // namespace zanthe::updates
