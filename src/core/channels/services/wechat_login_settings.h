#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace zanthe::channels {

using namespace std::chrono_literals;

// The time limits and pauses of the WeChat QR login, and where its requests go.
struct WechatLoginSettings {
    // The iLink bot service, ending with "/".
    QUrl baseUrl;
    // The QR code request: response head, then body.
    std::chrono::milliseconds qrHeadLimit = 12s;
    std::chrono::milliseconds qrBodyLimit = 12s;
    // The status long poll's response head; reaching it means "wait".
    std::chrono::milliseconds pollHeadLimit = 35s;
    // The whole wait for a scan, fixed at its start.
    std::chrono::milliseconds loginDeadline = 480s;
    // The QR code request is retried after n × this on a transient failure.
    std::chrono::milliseconds qrRetryStep = 500ms;
    // Pause after a transient failure of the wait loop.
    std::chrono::milliseconds transientPause = 900ms;
    // Least time between the starts of two status polls.
    std::chrono::milliseconds pollInterval = 1s;
    // How long a QR code counts as current for a page built anew.
    std::chrono::milliseconds qrFreshFor = 300s;
    // The poll address for a "scaned_but_redirect" answer's host.
    std::function<QUrl(const QString& host)> redirectUrl = [](const QString& host) {
        return QUrl(QStringLiteral("https://%1/").arg(host));
    };

    // The build's base address, or ZANTHE_ILINK_BASE_URL when it is set.
    static WechatLoginSettings fromEnvironment();
};

// Whether a request may go to `url`: https, or plain http to a loopback address only.
bool isAllowedIlinkUrl(const QUrl& url);

// `text` as a base address ending with "/", or none when it is not an allowed one.
std::optional<QUrl> parseIlinkBaseUrl(const QString& text);

// A bare host name (letters, digits, "-" and "." only; no port, path or user).
bool isBareHostName(const QString& host);

} // namespace zanthe::channels
