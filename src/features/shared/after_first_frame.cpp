#include "features/shared/after_first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zanthe::shared {

namespace {

// The latest start of the work when no paint comes (a widget off screen).
constexpr int kLatestMs = 50;

class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* widget, std::function<void()> work) : QObject(widget), work_(std::move(work)) {
        widget->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, [this] { _run(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // A zero timer runs once this frame's painting is done.
            QTimer::singleShot(0, this, [this] { _run(); });
        }
        return false;
    }

private:
    void _run() {
        if (ran_) {
            return;
        }
        ran_ = true;
        deleteLater();
        const std::function<void()> work = std::move(work_);
        work();
    }

    std::function<void()> work_;
    bool ran_ = false;
};

} // namespace

void afterFirstFrame(QWidget* widget, std::function<void()> work) {
    new FirstFrameWatch(widget, std::move(work));
}

} // namespace zanthe::shared
