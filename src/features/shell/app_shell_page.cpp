/*
 * Builds the application frame, with the sidebar on the left and the content surface on the right,
 * and swaps the page inside it whenever the router's location changes. Each change goes through
 * _show(), which builds the route's page from the page table and hands it to
 * ContentSurface::setPage(), which disposes of the previous page. warmUpPages() runs a PageWarmUp
 * in the same page host and reads currentPath_ through a callback, so the route on screen is
 * skipped. The window background is drawn once per size, pixel ratio and brightness through
 * CachedPicture.
 */
#include "features/shell/app_shell_page.h"

#include "app/router/app_router.h"
#include "app/theme/shell_palette.h"
#include "features/shell/content_surface.h"
#include "features/shell/page_warm_up.h"
#include "features/shell/shell_sidebar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>

namespace zanthe::shell {

namespace {

// Fades from the full colour at the centre to the same colour at zero alpha at `radius`, so the
// disc has no visible edge.
void paintGlow(QPainter& painter, QPointF centre, qreal radius, const QColor& colour) {
    QRadialGradient glow(centre, radius);
    QColor clear = colour;
    clear.setAlpha(0);
    glow.setColorAt(0, colour);
    glow.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

AppShellPage::AppShellPage(state::Container& container, app::PageTable pages, QWidget* parent)
    : QWidget(parent), container_(container), pages_(std::move(pages)) {
    setObjectName(QStringLiteral("appShellPage"));
    sidebar_ = new ShellSidebar(container);
    surface_ = new ContentSurface(container);
    auto* row = new QHBoxLayout(this);
    // The sidebar touches the left and top edges, while the surface keeps 12 px clear at the
    // right, at the bottom and, through its column, at the top.
    row->setContentsMargins(0, 0, 12, 12);
    row->setSpacing(0);
    row->addWidget(sidebar_);
    auto* surfaceColumn = new QVBoxLayout;
    surfaceColumn->setContentsMargins(0, 12, 0, 0);
    surfaceColumn->addWidget(surface_);
    row->addLayout(surfaceColumn, 1);

    auto& router = container.read(app::appRouterProvider);
    connect(&router, &app::AppRouter::locationChanged, this, &AppShellPage::_show);
    // Shows the router's current location at once, so a page exists before the first
    // locationChanged.
    _show(router.location());
}

QWidget* AppShellPage::page() const {
    return surface_->page();
}

void AppShellPage::warmUpPages(const QStringList& routes) {
    auto* warmUp = new PageWarmUp(container_, pages_, routes, surface_->pageHost(),
                                  [this] { return currentPath_; }, this);
    connect(warmUp, &PageWarmUp::finished, this, [this, warmUp] {
        pagesWarm_ = true;
        // Deleted later because finished is emitted from inside the warm-up's own step.
        warmUp->deleteLater();
        emit pagesWarmed();
    });
    warmUp->start();
}

void AppShellPage::_show(const QString& location) {
    // Only the path picks the page: "/settings?tab=2" becomes "/settings", both for the lookup and
    // for the sidebar.
    currentPath_ = QUrl(location).path();
    sidebar_->setCurrentPath(currentPath_);
    QWidget* page = nullptr;
    if (const app::PageFactory factory = pages_.value(currentPath_)) {
        page = factory(container_, surface_->pageHost());
    }
    if (!page) {
        page = new QWidget;  // a table without this route (tests)
    }
    page->setProperty("route", currentPath_);
    surface_->setPage(page);
    emit pageShown(currentPath_);
}

// The fill and both glows are redrawn only when the size, pixel ratio or palette brightness
// changes; every other paint copies the cached pixmap.
void AppShellPage::paintEvent(QPaintEvent*) {
    const auto& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_.picture(size(), devicePixelRatioF(), palette.brightness, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), palette.shellBackground);
        // One glow is centred on the top-right corner and one on the bottom-left corner, so only a
        // quarter of each disc falls inside the widget.
        paintGlow(p, QPointF(width(), 0), 420, palette.shellGlowTopRight);
        paintGlow(p, QPointF(0, height()), 380, palette.shellGlowBottomLeft);
    }));
}

} // namespace zanthe::shell
