/*
 * Runs the update subsystem's HTTP GETs inside coroutines on Qt networking, enforcing time limits
 * with two timers. runGet does the work: it checks the address and builds the request, then runs a
 * stage timer that moves from connect to head to body as requestSent and metaDataChanged fire,
 * plus an idle timer restarted on every sign of progress. Either limit aborts the reply and
 * records a message. The body is either collected or handed to a consumer as it arrives. fetch and
 * fetchImageBytes collect it. downloadToFile streams it into a file while hashing it, and records
 * a refused status or a write error before aborting, so it can report that reason instead of the
 * abort's.
 */
#include "core/updates/services/update_http.h"

#include "core/async/signal_wait.h"
#include "core/errors/user_error.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace zanthe::updates {

namespace {

// One GET with its limits. `onData` (when given) consumes the body as it arrives;
// otherwise it is collected.
QCoro::Task<HttpResponse> runGet(QUrl url, HttpRequestOptions options,
                                 std::function<void(QNetworkReply&)> onData) {
    // The address is checked before any network object is created, so a refused URL sends nothing.
    requireUpdateAddress(url);
    QNetworkAccessManager manager;
    if (options.direct) {
        manager.setProxy(QNetworkProxy::NoProxy);
    }
    QNetworkRequest request(url);
    // NoLessSafeRedirectPolicy refuses redirects from https to http. The manual policy returns a
    // 3xx response as it came.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         options.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                 : QNetworkRequest::ManualRedirectPolicy);
    if (!options.userAgent.isEmpty()) {
        request.setHeader(QNetworkRequest::UserAgentHeader, options.userAgent);
    }
    for (const auto& [name, value] : options.headers) {
        request.setRawHeader(name, value);
    }
    QNetworkReply* reply = manager.get(request);

    // Holds the message of whichever limit fired; a non-empty value means the abort came from a
    // timer.
    QString timedOut;
    QTimer stage;
    stage.setSingleShot(true);
    QTimer idle;
    idle.setSingleShot(true);
    // Each new stage stops the previous timer and drops its handler. An absent limit leaves the
    // stage unbounded. `what` is captured by value because the timer fires after this call has
    // returned.
    const auto startStage = [&](std::optional<std::chrono::milliseconds> limit, QString what) {
        stage.stop();
        QObject::disconnect(&stage, &QTimer::timeout, nullptr, nullptr);
        if (!limit) {
            return;
        }
        QObject::connect(&stage, &QTimer::timeout, reply, [&timedOut, reply, what] {
            timedOut = what;
            reply->abort();
        });
        stage.start(*limit);
    };
    // Calling start on a running single-shot timer restarts it, so this pushes the idle deadline
    // forward on every event.
    const auto progressed = [&] {
        if (options.limits.idle) {
            idle.start(*options.limits.idle);
        }
    };
    QObject::connect(&idle, &QTimer::timeout, reply, [&timedOut, reply, &options] {
        timedOut = QStringLiteral("下载超时：%1 秒内没有收到数据").arg(options.limits.idle->count() / 1000.0);
        reply->abort();
    });
    // The connect stage and the idle timer both start before any signal can arrive, so a host that
    // never answers is still bounded.
    startStage(options.limits.connect, QStringLiteral("连接超时"));
    progressed();
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [&] {
        startStage(options.limits.head, QStringLiteral("等待响应超时"));
        progressed();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        startStage(options.limits.body, QStringLiteral("读取响应超时"));
        progressed();
    });
    HttpResponse response;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        progressed();
        if (onData) {
            onData(*reply);
        } else {
            response.body += reply->readAll();
        }
    });
    // isFinished is checked before each wait, because a reply that has already finished will not
    // emit finished again.
    while (!reply->isFinished()) {
        co_await async::nextSignal(reply, &QNetworkReply::finished);
    }
    stage.stop();
    idle.stop();
    // A timeout is reported ahead of the status, since the abort leaves whatever partial status
    // and body there were.
    if (!timedOut.isEmpty()) {
        throw UserError(timedOut);
    }
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (response.status == 0) {
        // No response at all: a connection, TLS or protocol failure (or an abort by
        // the consumer, which has recorded its own reason).
        throw UserError(reply->errorString());
    }
    // Data that arrived after the last readyRead is read here, so the collected or consumed body
    // is complete.
    if (!onData) {
        response.body += reply->readAll();
    } else if (reply->bytesAvailable() > 0) {
        onData(*reply);
    }
    reply->deleteLater();
    co_return response;
}

} // namespace

void requireUpdateAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // https also needs a host. For http, only "localhost" or a loopback address literal passes;
    // any other host name gives a null QHostAddress, which is not loopback.
    if (url.isValid() && scheme == QLatin1String("https") && !url.host().isEmpty()) {
        return;
    }
    if (url.isValid() && scheme == QLatin1String("http")) {
        const QString host = url.host();
        if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback()) {
            return;
        }
    }
    throw UserError(QStringLiteral("更新地址必须使用 https：") + url.toString());
}

QCoro::Task<HttpResponse> fetch(QUrl url, HttpRequestOptions options) {
    // An empty consumer makes runGet collect the body into the response.
    std::function<void(QNetworkReply&)> collect;  // none: the body is collected
    co_return co_await runGet(std::move(url), std::move(options), std::move(collect));
}

QCoro::Task<QByteArray> fetchImageBytes(QUrl url) {
    HttpRequestOptions options;
    options.limits.connect = 20s;
    options.limits.head = 20s;
    options.limits.idle = 20s;
    // No body limit is set, so an image that keeps arriving slowly is bounded only by the 20 s
    // idle limit.
    options.userAgent = "Mozilla/5.0 Zanthe/1.0";
    options.headers = {{"cache-control", "no-cache"}, {"accept", "image/png,image/*;q=0.9,*/*;q=0.8"}};
    options.direct = true;
    const HttpResponse response = co_await fetch(std::move(url), std::move(options));
    if (response.status != 200) {
        throw UserError(QStringLiteral("Unexpected status code: %1").arg(response.status));
    }
    if (response.body.isEmpty()) {
        throw UserError(QStringLiteral("Remote image is empty"));
    }
    co_return response.body;
}

QString downloadProgressText(qint64 received, qint64 total) {
    const double mb = 1024.0 * 1024.0;
    // Needs total > 0, because of the division. For example, 5242880 of 10485760 bytes gives "5.00
    // / 10.00 MB (50%)". The clamp keeps the percent at 100 if more than the declared length
    // arrives.
    const qint64 percent = std::clamp<qint64>(received * 100 / total, 0, 100);
    return QStringLiteral("正在下载：%1 / %2 MB (%3%)")
        .arg(received / mb, 0, 'f', 2)
        .arg(total / mb, 0, 'f', 2)
        .arg(percent);
}

namespace {

// Read size of 1 MiB per slice.
constexpr qint64 kSlice = 1 << 20;

} // namespace

QCoro::Task<QString> downloadToFile(QUrl url, QString target, std::chrono::milliseconds stallLimit,
                                    std::function<void(const QString&)> onProgress,
                                    std::chrono::milliseconds progressInterval) {
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw FileSystemError(QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    int refusedStatus = 0;
    QString writeError;
    QElapsedTimer sinceReport;
    HttpRequestOptions options;
    options.limits.idle = stallLimit;
    std::function<void(QNetworkReply&)> consume = [&](QNetworkReply& reply) {
        // The first recorded failure wins; later readyRead calls do nothing.
        if (refusedStatus != 0 || !writeError.isEmpty()) {
            return;
        }
        const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The status is checked when data first arrives, so the body of a refused response, such
        // as a 404 page, is never written to the file.
        if (status < 200 || status > 299) {
            refusedStatus = status;
            reply.abort();
            return;
        }
        // What arrived while this thread was busy can be hundreds of megabytes at
        // once: taken in slices, so that the progress keeps coming while it is
        // written and hashed.
        const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
        while (reply.bytesAvailable() > 0) {
            const QByteArray chunk = reply.read(kSlice);
            if (file.write(chunk) != chunk.size()) {
                writeError = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
                reply.abort();
                return;
            }
            hash.addData(chunk);
            received += chunk.size();
            // Progress needs a declared length. Without one no progress is reported at all. With
            // one, the slice that reaches it is always reported.
            const bool last = length > 0 && received >= length;
            if (onProgress && length > 0
                && (last || !sinceReport.isValid() || sinceReport.elapsed() >= progressInterval.count())) {
                sinceReport.start();
                onProgress(downloadProgressText(received, length));
            }
        }
    };
    HttpResponse response;
    try {
        response = co_await runGet(url, options, consume);
    } catch (const UserError&) {
        // An abort made by the consumer can surface as a UserError from runGet. It is swallowed
        // only when the consumer recorded its own reason, which is reported below.
        if (refusedStatus == 0 && writeError.isEmpty()) {
            throw;
        }
    }
    if (!writeError.isEmpty()) {
        throw FileSystemError(writeError);
    }
    // A refused status takes precedence because `response` stays empty when runGet threw.
    const int status = refusedStatus != 0 ? refusedStatus : response.status;
    if (status < 200 || status > 299) {
        throw UserError(QStringLiteral("Download failed: HTTP %1").arg(status));
    }
    // Flushing before close makes a failure to write the buffered tail an error rather than a
    // silently shortened file.
    if (!file.flush()) {
        throw FileSystemError(QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
    }
    file.close();
    co_return QString::fromLatin1(hash.result().toHex());
}

} // namespace zanthe::updates
