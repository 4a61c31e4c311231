#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

// The HTTP requests of the update subsystem: the manifest, the archives and the
// community image. Every address must be https, except plain http to a loopback
// host (a local test server).
namespace zanthe::updates {

using namespace std::chrono_literals;

// Throws UserError unless `url` is https, or http to 127.0.0.1, ::1 or localhost.
void requireUpdateAddress(const QUrl& url);

// Time limits of one request; an absent limit does not apply.
struct HttpLimits {
    // Until the request has been sent on an open connection.
    std::optional<std::chrono::milliseconds> connect;
    // From then until the response head has arrived.
    std::optional<std::chrono::milliseconds> head;
    // From the head until the whole body has arrived.
    std::optional<std::chrono::milliseconds> body;
    // Longest time without any progress, at any stage.
    std::optional<std::chrono::milliseconds> idle;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
};

struct HttpRequestOptions {
    HttpLimits limits;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray userAgent;
    bool followRedirects = true;
    bool direct = false;  // no proxy, whatever the system names
};

// GET `url` and read the whole body. Fails (UserError) on a connection or TLS
// error or an exceeded limit; any status is returned as it came.
QCoro::Task<HttpResponse> fetch(QUrl url, HttpRequestOptions options);

// GET `url` into the file `target`, reporting "正在下载：x / y MB (p%)" no more
// often than every `progressInterval` (and at the last byte) when the server gave
// a length. Fails with "Download failed: HTTP <code>" for a status outside 2xx
// (the body is not kept), and when nothing arrives for `stallLimit`. Returns the
// SHA-256 of what was written, in lower-case hex.
QCoro::Task<QString> downloadToFile(QUrl url, QString target, std::chrono::milliseconds stallLimit,
                                    std::function<void(const QString&)> onProgress,
                                    std::chrono::milliseconds progressInterval = 100ms);

// The community image: GET `url` directly (no proxy), following redirects, with
// 20 s limits on the connection, the head and every pause in the body. Fails with
// "Unexpected status code: N" for any status but 200 and "Remote image is empty".
QCoro::Task<QByteArray> fetchImageBytes(QUrl url);

// The progress line after `received` of `total` bytes.
QString downloadProgressText(qint64 received, qint64 total);

} // namespace zanthe::updates
