#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace zanthe::channels {

// What happened in a WeChat QR login, in the order it can happen.
enum class WechatLoginStage { started, qrUpdated, scanned, connected, failed };

// One published login event.
struct WechatLoginEvent {
    WechatLoginStage stage = WechatLoginStage::failed;
    // The QR content, for `started` and `qrUpdated`.
    std::optional<QString> qrUrl;
    // A text for the user, for `scanned`, `connected` and `failed`.
    std::optional<QString> message;

    static WechatLoginEvent started(QString qrUrl) { return {WechatLoginStage::started, std::move(qrUrl), {}}; }
    static WechatLoginEvent qrUpdated(QString qrUrl) { return {WechatLoginStage::qrUpdated, std::move(qrUrl), {}}; }
    static WechatLoginEvent scanned() {
        return {WechatLoginStage::scanned, {}, QStringLiteral("已扫码，正在等待微信确认。")};
    }
    static WechatLoginEvent connected() {
        return {WechatLoginStage::connected, {}, QStringLiteral("微信已连接成功。")};
    }
    static WechatLoginEvent failed(std::optional<QString> message) {
        return {WechatLoginStage::failed, {}, std::move(message)};
    }

    bool operator==(const WechatLoginEvent&) const = default;
};

// The result of starting a login; it carries nothing.
struct WechatLoginStartResult {};

} // namespace zanthe::channels

Q_DECLARE_METATYPE(zanthe::channels::WechatLoginEvent)
