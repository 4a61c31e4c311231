#pragma once

#include "features/workspace/domain/workspace_status_item.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zanthe::state {
class Container;
}

namespace zanthe::workspace {

class QuickChannelCard;
class QuickModelCard;
class WorkspaceStatusCard;

// The column of the dashboard's three cards (WorkspaceStatusRow with its
// _WorkspaceStatusRowState). It follows the runtime status, the pending runtime
// action, the configuration snapshot and the WeChat plug-in status, and runs the
// cards' actions through the runtime status holder, the configuration repository
// and the WeChat plug-in service. It keeps no copy of any of them.
class WorkspaceStatusRow : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceStatusRow(state::Container& container, QWidget* parent = nullptr);

    QCoro::Task<> toggleTelegram(bool enabled);

private:
    void _rebuild();
    void _refreshWechatStatus();
    void _notify(const QString& text);

    state::Container& container_;
    WorkspaceStatusCard* statusCard_;
    QuickModelCard* modelCard_;
    QuickChannelCard* channelCard_;

private:
    QCoro::Task<> _handleRuntimeAction(RuntimeCardAction action);
    QCoro::Task<> _savePrimaryModel(QString modelRef);
    QCoro::Task<> _toggleWechat(bool enabled);
};

} // namespace zanthe::workspace
