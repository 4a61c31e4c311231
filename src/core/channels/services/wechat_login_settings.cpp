/*
 * Decides which iLink base addresses requests may go to and reads the configured one.
 * parseIlinkBaseUrl adds a trailing slash, parses strictly, and rejects addresses that
 * isAllowedIlinkUrl refuses or that carry a query or fragment. fromEnvironment applies it to
 * ZANTHE_ILINK_BASE_URL or to the build's default.
 */
#include "core/channels/services/wechat_login_settings.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace zanthe::channels {

bool isAllowedIlinkUrl(const QUrl& url) {
    // Addresses that carry user info, such as credentials in the URL, are refused whatever their
    // scheme.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https")) {
        return true;
    }
    if (scheme != QStringLiteral("http")) {
        return false;
    }
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

std::optional<QUrl> parseIlinkBaseUrl(const QString& text) {
    QString trimmed = text.trimmed();
    // Makes every accepted base end with "/".
    if (!trimmed.endsWith(QLatin1Char('/'))) {
        trimmed += QLatin1Char('/');
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!isAllowedIlinkUrl(url) || url.hasQuery() || url.hasFragment()) {
        return std::nullopt;
    }
    return url;
}

bool isBareHostName(const QString& host) {
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    // The limit of 253 covers the whole name; the pattern limits each dot-separated label to 1–63
    // characters that start and end with a letter or digit.
    return host.size() <= 253 && pattern.match(host).hasMatch();
}

WechatLoginSettings WechatLoginSettings::fromEnvironment() {
    WechatLoginSettings settings;
    const QString override = qEnvironmentVariable("ZANTHE_ILINK_BASE_URL");
    // A blank override falls back to the build default. A non-blank override is used as given,
    // even when it is invalid, which leaves baseUrl empty.
    const QString chosen = override.trimmed().isEmpty() ? QStringLiteral(ZANTHE_ILINK_BASE_URL) : override;
    // An address that is not allowed stays empty: the login then refuses to start.
    settings.baseUrl = parseIlinkBaseUrl(chosen).value_or(QUrl());
    return settings;
}

} // namespace zanthe::channels
