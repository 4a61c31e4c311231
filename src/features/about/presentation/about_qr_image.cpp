/*
 * Fetches and decodes remote images once per address per run. A static cache keyed by URL shares
 * each pending or finished load as a shared pointer. forUrl returns the cached load, or creates
 * one, caches it and starts its coroutine. The coroutine receives the load as a shared pointer, so
 * the object stays alive until its attempts end even if the cache drops it. Each outcome is
 * announced through changed.
 */
#include "features/about/presentation/about_qr_image.h"

#include "core/async/signal_wait.h"
#include "core/errors/user_error.h"
#include "core/updates/services/update_http.h"
#include "core/updates/services/update_settings.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QTimer>

namespace zanthe::about {

std::chrono::milliseconds RemoteImageLoad::retryUnit{450};

namespace {

QHash<QString, std::shared_ptr<RemoteImageLoad>>& cache() {
    static QHash<QString, std::shared_ptr<RemoteImageLoad>> loads;
    return loads;
}

QCoro::Task<> wait(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    while (timer.isActive()) {
        co_await async::nextSignal(&timer, &QTimer::timeout);
    }
}

} // namespace

QString communityImageUrl() { return updates::updateBaseUrl() + QStringLiteral("/qun.png"); }

std::shared_ptr<RemoteImageLoad> RemoteImageLoad::forUrl(const QString& url) {
    if (auto found = cache().find(url); found != cache().end()) {
        return *found;
    }
    std::shared_ptr<RemoteImageLoad> load(new RemoteImageLoad(url));
    cache().insert(url, load);
    load->_load(load);
    return load;
}

void RemoteImageLoad::clearCache() { cache().clear(); }

QCoro::Task<> RemoteImageLoad::_load(std::shared_ptr<RemoteImageLoad> self) {
    // Example: attempts 1 and 2 fail and are followed by waits of 450 and 900 ms; the third
    // failure has no wait, and its message is kept in error_.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QString failure;
        try {
            const QUrl address(url_);
            QByteArray bytes = co_await updates::fetchImageBytes(address);
            // The first frame, in any format the platform's decoders know.
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            const QImage image = reader.read();
            // A null image means the bytes arrived but no decoder could read them; the reader's
            // error message becomes the failure text.
            if (!image.isNull()) {
                image_ = image;
                state_ = State::loaded;
                emit changed();
                co_return;
            }
            failure = reader.errorString();
        } catch (const std::exception& error) {
            failure = describeError(error);
        }
        if (attempt < 3) {
            co_await wait(retryUnit * attempt);
            continue;
        }
        error_ = failure;
    }
    // Removes the entry only while it is still this load, so a newer load for the same address,
    // cached after clearCache, stays in place.
    if (cache().value(url_) == self) {
        cache().remove(url_);
    }
    state_ = State::failed;
    emit changed();
}

} // namespace zanthe::about
