#pragma once

#include "app/router/page_table.h"
#include "core/state/container.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;

namespace zanthe::shell {

// Builds and draws each page once, out of sight, while the window waits for the
// user's first choice. A page's first visit otherwise pays for what later visits
// find ready: the glyphs of its texts at its sizes and weights, and the data its
// providers load. One page per turn of the event loop, so input is never held up
// for longer than one page takes to build; each page is deleted right after it has
// been drawn, before any work it defers to its first frame starts.
class PageWarmUp : public QObject {
    Q_OBJECT
public:
    // Pages are built in `host` (the shell's page host) and never shown there.
    // `currentPath` tells which route is on screen: that one needs no warming.
    PageWarmUp(state::Container& container, app::PageTable pages, QStringList routes, QWidget* host,
               std::function<QString()> currentPath, QObject* parent = nullptr);

    void start();

signals:
    void finished();

private:
    void _step();

    state::Container& container_;
    app::PageTable pages_;
    QStringList routes_;
    QPointer<QWidget> host_;
    std::function<QString()> currentPath_;
};

} // namespace zanthe::shell
