#pragma once

#include <QWidget>

namespace zanthe::state {
class Container;
}

namespace zanthe::workspace {

class WorkspaceStatusRow;

// The everyday control page ("/workspace"): the dashboard (WorkspaceDashboard), a
// scrolling column holding the runtime, model and messaging cards.
class WorkspacePage : public QWidget {
    Q_OBJECT
public:
    explicit WorkspacePage(state::Container& container, QWidget* parent = nullptr);

    WorkspaceStatusRow* row() const { return row_; }

private:
    WorkspaceStatusRow* row_;
};

} // namespace zanthe::workspace
