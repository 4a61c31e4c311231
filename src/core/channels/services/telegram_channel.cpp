/*
 * Checks and stores the Telegram channel's bot token and administrator ID through the config
 * repository. A config is refused only when it is switched on with a blank token or ID. Save and
 * switch trim both fields before storing, and every success message is passed through
 * withKeptCopies so it can report documents that were kept aside.
 */
#include "core/channels/services/telegram_channel.h"

namespace zanthe::channels {

namespace {

const QString kIncomplete = QStringLiteral("启用 Telegram 时，请先填写 Bot Token 和管理员 ID。");

// The switch state is passed separately so that switchTelegramChannel can store the requested
// state instead of the form's own.
config::TelegramConfig trimmed(const config::TelegramConfig& config, bool enabled) {
    return config::TelegramConfig(config.botToken().trimmed(), config.adminId().trimmed(), enabled);
}

} // namespace

std::optional<QString> validateTelegram(const config::TelegramConfig& config) {
    // Blank after trimming counts as missing, so a token of only spaces is refused.
    if (config.enabled() && (config.botToken().trimmed().isEmpty() || config.adminId().trimmed().isEmpty())) {
        return kIncomplete;
    }
    return std::nullopt;
}

QCoro::Task<Outcome> saveTelegramChannel(std::shared_ptr<config::ConfigRepository> repository,
                                         config::TelegramConfig config) {
    if (const auto refusal = validateTelegram(config)) {
        co_return Outcome::refusal(*refusal);
    }
    // The stored copy is trimmed, matching the trimmed fields the validation judged.
    const config::KeptCopies kept = co_await repository->saveTelegramConfig(trimmed(config, config.enabled()));
    co_return Outcome::success(config::withKeptCopies(QStringLiteral("Telegram 配置已保存。"), kept));
}

QCoro::Task<Outcome> switchTelegramChannel(std::shared_ptr<config::ConfigRepository> repository,
                                           config::TelegramConfig config, bool enabled) {
    const config::TelegramConfig next = trimmed(config, enabled);
    // Checks the requested state, not config.enabled(), so switching off saves even with empty
    // fields.
    if (enabled && (next.botToken().isEmpty() || next.adminId().isEmpty())) {
        co_return Outcome::refusal(kIncomplete);
    }
    const config::KeptCopies kept = co_await repository->saveTelegramConfig(next);
    // An empty base message means the outcome carries only the kept-copies note, if there is one.
    co_return Outcome::success(config::withKeptCopies(QString(), kept));
}

QCoro::Task<Outcome> clearTelegramChannel(std::shared_ptr<config::ConfigRepository> repository) {
    const config::KeptCopies kept =
        co_await repository->saveTelegramConfig(config::TelegramConfig(QString(), QString(), false));
    co_return Outcome::success(config::withKeptCopies(QStringLiteral("Telegram 配置已清空。"), kept));
}

} // namespace zanthe::channels
