/*
 * Turns the three platform facts into the card's platform list, its text lines and its pills,
 * always in the same fixed order.
 */
#include "features/workspace/domain/quick_channel_summary.h"

namespace zanthe::workspace {

QuickChannelSummary quickChannelSummary(const ChannelFacts& facts) {
    QuickChannelSummary summary;
    if (facts.wechatConnected) {
        summary.platforms << QStringLiteral("微信");
        summary.pills << PlatformPill{QStringLiteral("微信"), PlatformPill::Kind::toggle, facts.wechatEnabled};
    }
    if (facts.telegramComplete) {
        summary.platforms << QStringLiteral("Telegram");
        summary.pills << PlatformPill{QStringLiteral("Telegram"), PlatformPill::Kind::toggle, facts.telegramEnabled};
    }
    if (facts.feishuConfigured) {
        summary.platforms << QStringLiteral("飞书");
        // The third platform is shown as a badge, so it has no switch and its on flag is set
        // false.
        summary.pills << PlatformPill{QStringLiteral("飞书"), PlatformPill::Kind::badge, false};
    }
    summary.platformLines =
        summary.platforms.isEmpty() ? QStringLiteral("暂无已设置平台") : summary.platforms.join(QLatin1Char('\n'));
    return summary;
}

} // namespace zanthe::workspace
