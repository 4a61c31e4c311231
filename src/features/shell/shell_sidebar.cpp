/*
 * Builds the sidebar column: the brand panel on top, a scroll area with one nav tile per entry
 * from shellNavItems, and the theme toggle at the bottom. A tile's click handler only asks the app
 * router to go to the tile's route. Which tile is selected changes only through setCurrentPath,
 * which compares every tile's route with the given path.
 */
#include "features/shell/shell_sidebar.h"

#include "app/router/app_router.h"
#include "app/theme/theme_mode_toggle.h"
#include "features/shell/brand_panel.h"
#include "features/shell/nav_tile.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace zanthe::shell {

ShellSidebar::ShellSidebar(state::Container& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shellSidebar"));
    setFixedWidth(kWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 12, 14);
    column->setSpacing(14);
    column->addWidget(new BrandPanel);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("shellNavList"));
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(6);
    // The router is taken once, and each tile's lambda holds a reference to it while copying its
    // own route, so the lambdas rely on the router living as long as the tiles.
    auto& router = container.read(app::appRouterProvider);
    for (const ShellNavItem& item : shellNavItems()) {
        auto* tile = new NavTile(item);
        // A tile goes to its route also when it is already selected.
        connect(tile, &QAbstractButton::clicked, this, [&router, route = item.route] { router.go(route); });
        entries->addWidget(tile);
        tiles_.append(tile);
    }
    // The stretch keeps the tiles packed at the top when the list is shorter than the scroll area.
    entries->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shellNavScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Resizable content takes the viewport's width, and with the horizontal bar off the tiles
    // never scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    column->addWidget(new app::ThemeModeToggle(container));
}

void ShellSidebar::setCurrentPath(const QString& path) {
    // Every tile is set, so a path with no entry, such as "/logs", clears every selection.
    for (NavTile* tile : tiles_) {
        tile->setSelected(tile->item().route == path);
    }
}

} // namespace zanthe::shell
