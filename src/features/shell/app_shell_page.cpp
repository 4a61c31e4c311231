#include "features/shell/app_shell_page.h"

#include "app/router/app_router.h"
#include "app/router/page_registry.h"
#include "app/theme/shell_palette.h"
#include "features/shell/content_surface.h"
#include "features/shell/shell_sidebar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>

namespace zanthe::shell {

namespace {

QList<ShellAttachment::Attach>& attachments() {
    static QList<ShellAttachment::Attach> list;
    return list;
}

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

ShellAttachment::ShellAttachment(Attach attach) {
    attachments().append(std::move(attach));
}

AppShellPage::AppShellPage(state::Container& container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("appShellPage"));
    sidebar_ = new ShellSidebar(container);
    surface_ = new ContentSurface(container);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 12, 12);
    row->setSpacing(0);
    row->addWidget(sidebar_);
    auto* surfaceColumn = new QVBoxLayout;
    surfaceColumn->setContentsMargins(0, 12, 0, 0);
    surfaceColumn->addWidget(surface_);
    row->addLayout(surfaceColumn, 1);

    auto& router = container.read(app::appRouterProvider);
    connect(&router, &app::AppRouter::locationChanged, this, &AppShellPage::_show);
    _show(router.location());

    for (const auto& attach : attachments()) {
        attach(*this, container_);
    }
}

QWidget* AppShellPage::page() const {
    return surface_->page();
}

void AppShellPage::_show(const QString& location) {
    currentPath_ = QUrl(location).path();
    sidebar_->setCurrentPath(currentPath_);
    QWidget* page = nullptr;
    if (const app::PageFactory factory = app::pageFactoryFor(currentPath_)) {
        page = factory(container_, surface_->pageHost());
    }
    if (!page) {
        page = new QWidget;  // a route whose page is not built yet
    }
    page->setProperty("route", currentPath_);
    surface_->setPage(page);
    emit pageShown(currentPath_);
}

void AppShellPage::paintEvent(QPaintEvent*) {
    const auto& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_.picture(size(), devicePixelRatioF(), palette.brightness, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), palette.shellBackground);
        paintGlow(p, QPointF(width(), 0), 420, palette.shellGlowTopRight);
        paintGlow(p, QPointF(0, height()), 380, palette.shellGlowBottomLeft);
    }));
}

} // namespace zanthe::shell
