#pragma once

#include "core/config/models/telegram_config.h"
#include "core/config/services/config_repository.h"
#include "core/errors/outcome.h"

#include <memory>
#include <optional>

namespace zanthe::channels {

// The rules of the Telegram channel's form, shared by the channels page and zanthectl.
// Each save goes through the repository (which regenerates config/openclaw.json);
// storage failures are thrown.

// The refusal for a switched-on channel without token or administrator, else none.
std::optional<QString> validateTelegram(const config::TelegramConfig& config);

// Saves `config` (fields trimmed) unless it is refused: "Telegram 配置已保存。".
QCoro::Task<Outcome> saveTelegramChannel(std::shared_ptr<config::ConfigRepository> repository,
                                         config::TelegramConfig config);

// Switches the channel as the form `config` stands: switching off always saves;
// switching on saves only with token and administrator, else it is refused. A
// switch that is done has no message, unless a document could not be read and was
// kept aside (config::describeKeptCopies); so do the other saves' messages end.
QCoro::Task<Outcome> switchTelegramChannel(std::shared_ptr<config::ConfigRepository> repository,
                                           config::TelegramConfig config, bool enabled);

// Empties token and administrator and switches off: "Telegram 配置已清空。".
QCoro::Task<Outcome> clearTelegramChannel(std::shared_ptr<config::ConfigRepository> repository);

} // namespace zanthe::channels
