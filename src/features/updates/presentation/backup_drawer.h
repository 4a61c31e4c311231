#pragma once

#include "core/backup/config_backups.h"
#include "features/shared/drawer_layer.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QVBoxLayout;

namespace zanthe::state {
class Container;
}

namespace zanthe::updates {

// "2025-03-07 09:05:31" (withSeconds) or "2025-03-07 09:05".
QString formatBackupTime(const QDateTime& time, bool withSeconds);

// The list of configuration backups inside the drawer: a spinner while loading,
// "暂无备份" when there is none, else one row per backup (newest first) with
// "恢复" and "删除", and "清空所有备份" under them. Object names: "backupListPanel",
// "backupRow", "backupRestore", "backupDelete", "backupClearAll", "backupListEmpty".
class BackupListPanel : public QWidget {
    Q_OBJECT
public:
    BackupListPanel(state::Container& container, std::function<void()> onRestored, std::function<void()> onChanged,
                    QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    const QList<backup::BackupEntry>& entries() const { return entries_; }

private:
    QCoro::Task<> _loadBackups();
    QCoro::Task<> _restore(backup::BackupEntry entry);
    QCoro::Task<> _delete(backup::BackupEntry entry);
    QCoro::Task<> _clearAll();
    void _render();

    state::Container& container_;
    std::function<void()> onRestored_;
    std::function<void()> onChanged_;
    bool loading_ = true;
    QList<backup::BackupEntry> entries_;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
};

// The drawer that holds the backup list: a panel with the title, a close button
// and the scrolling content. Object names: "backupDrawerPanel", "backupDrawerTitle",
// "backupDrawerClose".
class BackupDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;

    explicit BackupDrawer(const QString& title, QWidget* parent = nullptr);

    // The column the content goes into.
    QVBoxLayout* body() const { return body_; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* body_;
};

// The backup drawer on the window's drawer layer (see shared::DrawerLayer): it
// slides in from the right edge over the dimmed window; the close button, a click
// outside it and Esc dismiss it. Object name: "backupDrawer".
class BackupDrawerLayer : public shared::DrawerLayer {
    Q_OBJECT
public:
    BackupDrawerLayer(QWidget* window, BackupDrawer* drawer);

    BackupDrawer* drawer() const { return drawer_; }

private:
    BackupDrawer* drawer_;
};

} // namespace zanthe::updates
