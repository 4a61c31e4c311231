#include "features/workspace/presentation/workspace_page.h"

#include "features/shared/page_content_layout.h"
#include "features/workspace/presentation/workspace_status_row.h"

#include <QVBoxLayout>

namespace zanthe::workspace {

WorkspacePage::WorkspacePage(state::Container& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WorkspacePage"));
    row_ = new WorkspaceStatusRow(container);

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(row_);
    columnLayout->addStretch(1);

    // The dashboard (WorkspaceDashboard): the row in a scrolling fluid page layout.
    auto* dashboard = new shared::PageContentLayout(column, shared::PageContentWidth::fluid,
                                                    shared::PageContentLayout::Scrolling::vertical);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dashboard);
}

} // namespace zanthe::workspace
