/*
 * Builds and renders pages off screen one at a time, with a short pause between them so the event
 * loop stays responsive. start() queues the first _step(). Each step builds at most one page,
 * renders it into a scratch image, deletes it and schedules the next step. Routes without a
 * factory, or equal to the path on screen at that moment, are dropped without a pause. finished is
 * emitted once no routes remain, or once the host is gone.
 */
#include "features/shell/page_warm_up.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace zanthe::shell {

namespace {

// The pause between two pages, in which input and paints are handled.
constexpr int kGapMs = 10;

} // namespace

PageWarmUp::PageWarmUp(state::Container& container, app::PageTable pages, QStringList routes, QWidget* host,
                       std::function<QString()> currentPath, QObject* parent)
    : QObject(parent),
      container_(container),
      pages_(std::move(pages)),
      routes_(std::move(routes)),
      host_(host),
      currentPath_(std::move(currentPath)) {}

void PageWarmUp::start() {
    // A zero timer runs the first step from the event loop, after the caller has connected to
    // finished.
    QTimer::singleShot(0, this, &PageWarmUp::_step);
}

void PageWarmUp::_step() {
    while (!routes_.isEmpty() && host_) {
        const QString route = routes_.takeFirst();
        const app::PageFactory factory = pages_.value(route);
        // With routes "/a", "/b", "/c" while "/b" is on screen: the first step builds "/a", the
        // next skips "/b" and builds "/c", and the third finds the list empty and emits finished.
        if (!factory || route == currentPath_()) {
            continue;
        }
        std::unique_ptr<QWidget> page(factory(container_, host_));
        if (page) {
            page->hide();
            // The page is given the host's full size, so it is laid out at the size it will have
            // when shown.
            page->setGeometry(host_->rect());
            // Drawing lays the page out first; both go through the glyphs its texts use.
            QImage scratch(page->size() * host_->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
            scratch.setDevicePixelRatio(host_->devicePixelRatioF());
            scratch.fill(Qt::transparent);
            page->render(&scratch);
        }
        // The page is deleted here, before the pause.
        page.reset();
        QTimer::singleShot(kGapMs, this, &PageWarmUp::_step);
        return;
    }
    emit finished();
}

} // namespace zanthe::shell
