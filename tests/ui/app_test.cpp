/*
 * Tests the router, the page table, the mounted root window and the window placement helpers,
 * driving real Qt widgets inside the test process. Most widget tests build a Mounted, which puts a
 * FakeWindowManager behind the window manager provider and swaps the about page for ProbePage, so
 * aliveProbePages shows when pages are built and destroyed. Routes are changed through the router
 * read from the same container, and the sidebar tiles, the shell's page and the application's
 * style are checked afterwards. The placement tests call centredPosition and showWindow on plain
 * display lists and compare the calls the fake recorded.
 */
#include "ui/zanthe_app.h"
#include "app/host/window_options.h"
#include "app/router/app_router.h"
#include "app/theme/app_theme.h"
#include "features/shared/page_content_layout.h"
#include "features/shell/app_shell_page.h"
#include "features/shell/content_surface.h"
#include "features/shell/nav_tile.h"
#include "features/shell/shell_sidebar.h"
#include "ui/page_table.h"
#include "support/ui/fake_window_manager.h"

#include <QApplication>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace zanthe;
using zanthe::testing::FakeWindowManager;

namespace {

// A page that counts how many of its kind are alive.
int aliveProbePages = 0;
// Each instance adds one to aliveProbePages while it exists, so the count goes back down as soon
// as a replaced page is really deleted.
class ProbePage : public QWidget {
public:
    ProbePage() { ++aliveProbePages; }
    ~ProbePage() override { --aliveProbePages; }
};

// The application's pages with the probe on the about route.
app::PageTable withProbe() {
    // Starts from the application's own table so that every other route keeps its real page; the
    // probe factory ignores the container and parent it is given.
    app::PageTable pages = ui::pageTable();
    pages[app::routes::about] = [](state::Container&, QWidget*) -> QWidget* { return new ProbePage; };
    return pages;
}

// The root is declared last, so it is destroyed first, while the container and the fake window it
// was built with still exist.
struct Mounted {
    state::Container container;
    std::shared_ptr<FakeWindowManager> window = std::make_shared<FakeWindowManager>();
    std::unique_ptr<ui::ZantheApp> root;

    Mounted() {
        // Installed before the root is built, so any read of the window manager during
        // construction already finds the fake.
        container.overrideProvider<app::WindowManager>(app::windowManagerProvider, window);
        root = std::make_unique<ui::ZantheApp>(container, withProbe());
        root->resize(1080, 700);
        root->show();
    }
    app::AppRouter& router() { return container.read(app::appRouterProvider); }
    // Routes of the selected tiles in sidebar order; empty when the current route has no selected
    // tile.
    QStringList selectedRoutes() const {
        QStringList selected;
        for (shell::NavTile* tile : root->shell()->sidebar()->tiles()) {
            if (tile->isSelected()) {
                selected << tile->item().route;
            }
        }
        return selected;
    }
};

} // namespace

// Both the default router and "/" land on /welcome; an unknown path aborts in debug builds and
// leaves the path unchanged in release builds.
TEST(AppRouter, StartsAtWelcomeAndKnowsOnlyTheTenRoutes) {
    EXPECT_EQ(app::AppRouter().location(), QStringLiteral("/welcome"));
    EXPECT_EQ(app::AppRouter(QStringLiteral("/")).location(), QStringLiteral("/welcome"));
    EXPECT_EQ(app::routes::all().size(), 10);

    app::AppRouter router;
    int changes = 0;
    QObject::connect(&router, &app::AppRouter::locationChanged, [&] { ++changes; });
#ifdef QT_NO_DEBUG
    router.go(QStringLiteral("/nowhere"));
    EXPECT_EQ(router.currentPath(), QStringLiteral("/welcome"));
#else
    // EXPECT_DEATH runs the call in a child process, so this router stays at /welcome and its
    // change count is untouched.
    EXPECT_DEATH(router.go(QStringLiteral("/nowhere")), "no route for /nowhere");
#endif
    // The query part is left out of currentPath, and this is the only go that emits
    // locationChanged in either build, so changes ends at 1.
    router.go(QStringLiteral("/logs?from=workspace"));
    EXPECT_EQ(router.currentPath(), QStringLiteral("/logs"));
    EXPECT_EQ(changes, 1);
}

TEST(ZantheApp, FirstRouteIsWelcomeWithItsEntrySelected) {
    Mounted app;
    EXPECT_EQ(app.root->windowTitle(), QStringLiteral("Tidelark"));
    EXPECT_EQ(app.root->shell()->currentPath(), QStringLiteral("/welcome"));
    EXPECT_EQ(app.selectedRoutes(), QStringList{QStringLiteral("/welcome")});
    QStringList labels;
    for (shell::NavTile* tile : app.root->shell()->sidebar()->tiles()) {
        labels << tile->text();
    }
    // Seven labels: the ten routes minus the three (pairing, logs, settings) that the next tests
    // show with no selected tile.
    EXPECT_EQ(labels.join(QLatin1Char(' ')), QStringLiteral("欢迎 工作台 模型中心 消息平台 快捷指令 更新维护 关于"));
}

TEST(PageTable, HasAnEntryForEveryRoute) {
    for (const QString& route : app::routes::all()) {
        // value() yields an empty factory for a missing route, which tests false; the size check
        // then rules out extra entries.
        EXPECT_TRUE(ui::pageTable().value(route)) << route.toStdString();
    }
    EXPECT_EQ(ui::pageTable().size(), app::routes::all().size());
}

TEST(ZantheApp, SidebarSelectionFollowsTheRoute) {
    Mounted app;
    for (const QString& route : app::routes::all()) {
        app.router().go(route);
        // These three routes select no tile, so the expected list is empty for them.
        const bool hidden = route == app::routes::pairing || route == app::routes::logs ||
                            route == app::routes::settings;
        EXPECT_EQ(app.selectedRoutes(), hidden ? QStringList() : QStringList{route}) << route.toStdString();
        EXPECT_EQ(app.root->shell()->currentPath(), route);
    }
}

TEST(ZantheApp, TilesNavigateAndPagesLiveOnlyWhileShown) {
    Mounted app;
    // Tiles are named "navTile:" followed by their route.
    auto* aboutTile = app.root->findChild<shell::NavTile*>(QStringLiteral("navTile:/about"));
    ASSERT_TRUE(aboutTile);
    QTest::mouseClick(aboutTile, Qt::LeftButton);
    EXPECT_EQ(app.router().currentPath(), QStringLiteral("/about"));
    EXPECT_EQ(aliveProbePages, 1);
    QPointer<QWidget> first = app.root->shell()->page();

    // Clicking the selected tile goes to its route again: a fresh page.
    QTest::mouseClick(aboutTile, Qt::LeftButton);
    // Flushing posted DeferredDelete events runs any pending deleteLater now, so the replaced page
    // is gone before the checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Still one: the old probe was destroyed and a new one built.
    EXPECT_EQ(aliveProbePages, 1);

    app.router().go(app::routes::logs);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Leaving about destroys its page; its tile stays in the sidebar.
    EXPECT_EQ(aliveProbePages, 0);
    EXPECT_TRUE(aboutTile->isVisible());
}

TEST(ZantheApp, ThemeModeSwitchesTheInstalledLook) {
    Mounted app;
    EXPECT_TRUE(theme::AppTheme::current().isDark());
    const QString darkSheet = qApp->styleSheet();
    // Checked right after set() with no event processing, so the theme change must be installed
    // synchronously.
    app.container.state(app::themeModeProvider).set(app::ThemeMode::light);
    EXPECT_FALSE(theme::AppTheme::current().isDark());
    EXPECT_NE(qApp->styleSheet(), darkSheet);
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor::fromRgba(0xFFE7EEF9));
    app.container.state(app::themeModeProvider).set(app::ThemeMode::dark);
    // Going back to dark must give the exact same sheet text as before.
    EXPECT_EQ(qApp->styleSheet(), darkSheet);
}

TEST(ZantheApp, ThePageScrollBarStaysInsideTheRoundedContentPanel) {
    Mounted app;
    app.router().go(app::routes::logs);  // taller than the window: the page scrolls
    auto* surface = app.root->findChild<QWidget*>(QStringLiteral("contentSurface"));
    auto* scroll = app.root->shell()->page()->findChild<QScrollArea*>(QStringLiteral("pageContentScroll"));
    ASSERT_TRUE(surface && scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    // The bar only shows once layout has found the page taller than the viewport.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }));
    // initFrom copies only general widget state; orientation and range must be filled in for the
    // style to place the groove.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    // Only the position is mapped; the size carries over since mapTo translates without scaling.
    const QRectF onSurface(bar->mapTo(surface, groove.topLeft()), groove.size());
    QPainterPath panel;
    panel.addRoundedRect(QRectF(surface->rect()), shell::ContentSurface::kRadius, shell::ContentSurface::kRadius);
    // The groove must fit inside the panel's rounded outline and end more than 2 pixels before its
    // right edge.
    EXPECT_TRUE(panel.contains(onSurface)) << "groove right " << onSurface.right() << ", bottom " << onSurface.bottom();
    EXPECT_LT(onSurface.right(), surface->width() - 2);
}

TEST(ZantheApp, ScrolledContentIsCutBeforeThePanelsRoundedCorners) {
    Mounted app;
    app.router().go(app::routes::logs);
    auto* surface = app.root->findChild<QWidget*>(QStringLiteral("contentSurface"));
    auto* scroll = app.root->shell()->page()->findChild<QScrollArea*>(QStringLiteral("pageContentScroll"));
    auto* frame = app.root->shell()->page()->findChild<QWidget*>(QStringLiteral("pageContentFrame"));
    ASSERT_TRUE(surface && scroll && frame);
    // A maximum above zero means the content is taller than the viewport.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->maximum() > 0; }));
    // Half way down, the cards run across the viewport's bottom edge, where the panel corners
    // round off.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);  // cards cross the bottom

    // What can be seen of the content: the viewport, across the width of the cards.
    const QRect viewport(scroll->viewport()->mapTo(surface, QPoint(0, 0)), scroll->viewport()->size());
    // The frame minus its outer margin is the area the cards themselves cover.
    const QRect cards = QRect(frame->mapTo(surface, QPoint(0, 0)), frame->size())
                            .marginsRemoved(shared::PageContentLayout::kOuterMargin);
    // A QRectF made from a QRect reaches one past the last pixel, so shrinking by one puts the
    // corners on the last visible pixel.
    const QRectF seen = QRectF(viewport.intersected(cards)).adjusted(0, 0, -1, -1);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(surface->rect()), shell::ContentSurface::kRadius, shell::ContentSurface::kRadius);
    for (const QPointF corner : {seen.bottomLeft(), seen.bottomRight()}) {
        EXPECT_TRUE(panel.contains(corner)) << corner.x() << "," << corner.y() << " of " << surface->width() << "x"
                                            << surface->height();
    }
}

TEST(WindowOptions, CentresOnTheDisplayUnderTheCursor) {
    const QList<app::DisplayInfo> displays{
        {QRect(0, 0, 1920, 1080), QRect(0, 25, 1920, 1055)},
        {QRect(1920, 0, 2560, 1440), QRect(1920, 0, 2560, 1400)},
    };
    // Cursor (2000,500) is on the second display, whose available area is 2560x1400 at x 1920: x =
    // 1920 + (2560-1080)/2 = 2660, y = (1400-700)/2 = 350. On the first, available 1920x1055 from
    // y 25: x = (1920-1080)/2 = 420, y = 25 + 355/2 = 202 after integer division.
    EXPECT_EQ(app::centredPosition(displays, QPoint(2000, 500), QSize(1080, 700)), QPoint(1920 + 740, 350));
    EXPECT_EQ(app::centredPosition(displays, QPoint(100, 100), QSize(1080, 700)), QPoint(420, 25 + 177));
    // A cursor on no display: the primary one.
    EXPECT_EQ(app::centredPosition(displays, QPoint(-500, -500), QSize(1080, 700)), QPoint(420, 202));
}

TEST(WindowOptions, AMaximisedFullScreenWindowOpensNormalAtItsSize) {
    FakeWindowManager window;
    window.fullScreen = true;
    window.maximizedState = true;
    window.minimizedState = true;
    zanthe::testing::FakeScreenInfo screens;
    screens.screens = {{QRect(0, 0, 1600, 1000), QRect(0, 0, 1600, 1000)}};
    screens.cursor = {10, 10};
    app::showWindow(window, screens, app::WindowOptions{});
    // Full screen and maximised are undone before the size is set; the position centres 1080x700
    // on 1600x1000: (260,150).
    EXPECT_EQ(window.calls, (QStringList{"titleBar:hidden:1", "fullScreen:0", "unmaximize", "restore", "size:1080x700",
                                         "position:260,150", "minimumSize:1080x700", "background:#00000000", "show",
                                         "focus"}));
}
