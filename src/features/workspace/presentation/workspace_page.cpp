#include "features/workspace/presentation/workspace_page.h"

#include "features/shared/page_content_layout.h"
#include "features/workspace/presentation/workspace_status_row.h"

#include <QVBoxLayout>

namespace zanthe::workspace {

WorkspacePage::WorkspacePage(state::Container& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WorkspacePage"));
    // The dashboard (WorkspaceDashboard): the row in a scrolling fluid page layout,
    // built in place so that nothing is moved under the style sheet once made.
    auto* dashboard = new shared::PageContentLayout(shared::PageContentWidth::fluid,
                                                    shared::PageContentLayout::Scrolling::vertical, this);
    dashboard->fill(this);

    QWidget* column = dashboard->content();
    QVBoxLayout* columnLayout = dashboard->makeColumn();
    row_ = new WorkspaceStatusRow(container, column);
    columnLayout->addWidget(row_);
    columnLayout->addStretch(1);
}

} // namespace zanthe::workspace
