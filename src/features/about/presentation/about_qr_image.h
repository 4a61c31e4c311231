#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace zanthe::about {

// The loading of one remote image, shared by every card that shows it during the
// run: up to three attempts (fetch, then decode), 450 ms after the first failure
// and 900 ms after the second. A load that finally fails leaves the cache, so the
// next visit starts afresh.
class RemoteImageLoad : public QObject {
    Q_OBJECT
public:
    enum class State { loading, loaded, failed };

    // The cached load of `url`, started on first use.
    static std::shared_ptr<RemoteImageLoad> forUrl(const QString& url);
    // Drops every cached load (tests).
    static void clearCache();

    State state() const { return state_; }
    const QImage& image() const { return image_; }
    const QString& error() const { return error_; }

    // The waits between attempts; tests shorten them.
    static std::chrono::milliseconds retryUnit;

signals:
    void changed();

private:
    explicit RemoteImageLoad(QString url) : url_(std::move(url)) {}
    QCoro::Task<> _load(std::shared_ptr<RemoteImageLoad> self);

    QString url_;
    State state_ = State::loading;
    QImage image_;
    QString error_;
};

// The address of the community QR image: the update server's /qun.png.
QString communityImageUrl();

} // namespace zanthe::about
