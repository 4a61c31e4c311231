#pragma once

#include "core/config/models/model_config.h"

namespace zanthe::config {

// The raw contents of telegram.json, feishu.json and model.json read at one moment,
// for pages that only need to know what is configured.
struct AppConfigSnapshot {
    json::Json telegramRaw = json::Json::object();
    json::Json feishuRaw = json::Json::object();
    json::Json modelRaw = json::Json::object();

    // Switched on, or holding a bot token.
    bool hasTelegramConfig() const;
    // Switched on, or holding an app id.
    bool hasFeishuConfig() const;
    // May throw ConfigFormatError, as ModelConfig::fromRaw does.
    ModelConfig modelConfig() const { return ModelConfig::fromRaw(modelRaw); }
    // A primary model that names a registered model.
    bool hasModelConfig() const;

    bool operator==(const AppConfigSnapshot&) const = default;
};

} // namespace zanthe::config
