#pragma once

#include "core/json/json_document.h"

#include <QString>

namespace zanthe::config {

// The Telegram channel (config/telegram.json).
class TelegramConfig {
public:
    TelegramConfig() = default;
    TelegramConfig(QString botToken, QString adminId, bool enabled);

    // Token and admin id are trimmed; `enabled` defaults to false. A key of the
    // wrong JSON type throws ConfigFormatError.
    static TelegramConfig fromRaw(const json::Json& map);
    // enabled, bot_token, admin_id.
    json::Json toRaw() const;
    TelegramConfig withEnabled(bool enabled) const { return TelegramConfig(botToken_, adminId_, enabled); }

    const QString& botToken() const { return botToken_; }
    const QString& adminId() const { return adminId_; }
    bool enabled() const { return enabled_; }

    // Switched on, with a token and an administrator.
    bool isComplete() const;

    bool operator==(const TelegramConfig&) const = default;

private:
    QString botToken_;
    QString adminId_;
    bool enabled_ = false;
};

} // namespace zanthe::config
