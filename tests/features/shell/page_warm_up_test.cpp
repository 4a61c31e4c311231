/*
 * Checks AppShellPage::warmUpPages using a page table whose pages log into a shared Journal when
 * built, painted and destroyed. The app gets a fake window manager, and the journal is cleared
 * after startup so only warming and one navigation are counted. The test expects every route built
 * once, the navigated route by navigation and the rest by warming, each warmed page painted once,
 * and only the shown page still alive after deferred deletes.
 */
#include "ui/zanthe_app.h"
#include "app/router/app_router.h"
#include "features/shell/app_shell_page.h"
#include "app/router/routes.h"
#include "support/ui/fake_window_manager.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zanthe;
using zanthe::testing::FakeWindowManager;

namespace {

// Records what happens to the pages built for each route.
struct Journal {
    // built keeps construction order, painted gets one entry per paint, and alive counts pages not
    // yet destroyed.
    QStringList built;
    QStringList painted;
    int alive = 0;
};

class JournalPage : public QWidget {
public:
    JournalPage(Journal& journal, QString route, QWidget* parent)
        : QWidget(parent), journal_(journal), route_(std::move(route)) {
        ++journal_.alive;
        journal_.built << route_;
        new QLabel(QStringLiteral("预热的页面文字"), this);
    }
    ~JournalPage() override { --journal_.alive; }

protected:
    // Records the paint and draws nothing, so an entry in painted shows the page was really
    // rendered.
    void paintEvent(QPaintEvent*) override { journal_.painted << route_; }

private:
    Journal& journal_;
    QString route_;
};

// Each factory keeps the journal by reference and its route by value, so the table must not
// outlive the journal; the container argument is ignored.
app::PageTable journalled(Journal& journal) {
    app::PageTable pages;
    for (const QString& route : app::routes::all()) {
        pages[route] = [&journal, route](state::Container&, QWidget* parent) -> QWidget* {
            return new JournalPage(journal, route, parent);
        };
    }
    return pages;
}

} // namespace

TEST(PageWarmUp, DrawsEveryOtherPageOnceAndKeepsNone) {
    state::Container container;
    container.overrideProvider<app::WindowManager>(app::windowManagerProvider, std::make_shared<FakeWindowManager>());
    Journal journal;
    ui::ZantheApp root(container, journalled(journal));
    root.resize(1080, 700);
    root.show();
    shell::AppShellPage* shell = root.shell();
    QSignalSpy pageShown(shell, &shell::AppShellPage::pageShown);
    // Cleared after show so the page built at startup is not counted.
    journal.built.clear();
    journal.painted.clear();

    QSignalSpy warmed(shell, &shell::AppShellPage::pagesWarmed);
    shell->warmUpPages(app::routes::all());
    // Navigation while warming: the page on screen is left alone, the rest go on.
    container.read(app::appRouterProvider).go(app::routes::models);
    ASSERT_TRUE(warmed.wait(5000));
    EXPECT_TRUE(shell->pagesWarm());

    QStringList expected = app::routes::all();
    expected.removeAll(app::routes::models);
    expected.prepend(app::routes::models);  // built by the navigation
    EXPECT_EQ(journal.built, expected);
    // Every warmed page was drawn (that is the point); none of them outlives it.
    for (const QString& route : expected.mid(1)) {
        EXPECT_EQ(journal.painted.count(route), 1) << route.toStdString();
    }
    // Warmed pages are deleted with deleteLater, so deferred deletes are flushed before counting
    // the pages still alive.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(journal.alive, 1);
    EXPECT_EQ(shell->currentPath(), app::routes::models);
    EXPECT_EQ(shell->page()->property("route").toString(), app::routes::models);
    // Warming never emits pageShown; the one emission comes from the navigation.
    EXPECT_EQ(pageShown.count(), 1);
}
