/*
 * Builds the pairing page as a compact, vertically scrolling frame whose one column holds a
 * pairing management panel, with the hero card shown and an extra button that routes back to the
 * channels page.
 */
#include "features/pairing/presentation/pairing_page.h"

#include "app/router/app_router.h"
#include "app/router/routes.h"
#include "features/pairing/presentation/pairing_management_panel.h"
#include "features/shared/page_content_layout.h"

namespace zanthe::pairing {

PairingPage::PairingPage(state::Container& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pairingPage"));
    auto* frame = new shared::PageContentLayout(shared::PageContentWidth::compact,
                                                shared::PageContentLayout::Scrolling::vertical, this);
    frame->fill(this);
    QVBoxLayout* column = frame->makeColumn();
    // The lambda captures the container by reference, so the container must outlive the panel;
    // each click reads the router from it again.
    panel_ = new PairingManagementPanel(
        container, QStringLiteral("返回消息平台"),
        [&container] { container.read(app::appRouterProvider).go(app::routes::channels); }, true, frame->content());
    column->addWidget(panel_);
}

} // namespace zanthe::pairing
