#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zanthe::workspace {

// What the messaging card knows of the configured platforms.
struct ChannelFacts {
    bool wechatConnected = false;
    bool wechatEnabled = false;
    bool telegramComplete = false;
    bool telegramEnabled = false;
    bool feishuConfigured = false;
};

// One pill of the card's actions column: a switch ("微信", "Telegram") or a badge.
struct PlatformPill {
    enum class Kind { toggle, badge };
    QString name;
    Kind kind;
    bool on;
};

struct QuickChannelSummary {
    QStringList platforms;
    // The platform names one per line, or "暂无已设置平台".
    QString platformLines;
    QList<PlatformPill> pills;
};

QuickChannelSummary quickChannelSummary(const ChannelFacts& facts);

} // namespace zanthe::workspace
