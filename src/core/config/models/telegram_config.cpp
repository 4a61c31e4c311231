/*
 * Reads and writes the Telegram channel document. Token and admin id are trimmed on read and
 * `enabled` defaults to false. isComplete tells whether the channel has everything it needs to
 * run.
 */
#include "core/config/models/telegram_config.h"

#include "core/config/models/raw_fields.h"

namespace zanthe::config {

TelegramConfig::TelegramConfig(QString botToken, QString adminId, bool enabled)
    : botToken_(std::move(botToken)), adminId_(std::move(adminId)), enabled_(enabled) {}

TelegramConfig TelegramConfig::fromRaw(const json::Json& map) {
    return TelegramConfig(readText(map, "bot_token").trimmed(), readText(map, "admin_id").trimmed(),
                          readFlag(map, "enabled", false));
}

json::Json TelegramConfig::toRaw() const {
    json::Json raw = json::Json::object();
    raw["enabled"] = enabled_;
    raw["bot_token"] = botToken_.toStdString();
    raw["admin_id"] = adminId_.toStdString();
    return raw;
}

bool TelegramConfig::isComplete() const {
    // Trims again because values given straight to the constructor, for example through
    // withEnabled, are not trimmed.
    return enabled_ && !botToken_.trimmed().isEmpty() && !adminId_.trimmed().isEmpty();
}

} // namespace zanthe::config
