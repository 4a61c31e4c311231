#pragma once

#include "app/router/page_table.h"
#include "core/state/container.h"
#include "features/shell/cached_picture.h"

#include <QWidget>

namespace zanthe::shell {

class ContentSurface;
class ShellSidebar;

// The frame around every page: the window background with its two glows, the
// sidebar on the left and the content surface with the current page. It follows
// the router: each new location builds that route's page from `pages` and deletes
// the previous one, at once and without animation.
// Object name: "appShellPage".
class AppShellPage : public QWidget {
    Q_OBJECT
public:
    AppShellPage(state::Container& container, app::PageTable pages, QWidget* parent = nullptr);

    QString currentPath() const { return currentPath_; }
    QWidget* page() const;
    // Builds and draws the pages of `routes` once, out of sight (not the one on
    // screen), so that a first visit costs what a later one does (see PageWarmUp).
    // The host starts it once the window is up; it belongs to the shell and ends with it.
    void warmUpPages(const QStringList& routes);
    ShellSidebar* sidebar() const { return sidebar_; }

    // Whether the startup update prompt has been handled this run.
    bool promptHandled() const { return promptHandled_; }
    void setPromptHandled(bool handled) { promptHandled_ = handled; }

    // Whether warmUpPages() has been through every page.
    bool pagesWarm() const { return pagesWarm_; }

signals:
    // A new page is in place (not yet painted).
    void pageShown(const QString& path);
    void pagesWarmed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _show(const QString& location);

    state::Container& container_;
    app::PageTable pages_;
    ShellSidebar* sidebar_;
    ContentSurface* surface_;
    QString currentPath_;
    bool promptHandled_ = false;
    bool pagesWarm_ = false;
    CachedPicture background_;
};

} // namespace zanthe::shell
