#pragma once

#include "core/config/models/app_config_snapshot.h"
#include "core/config/models/model_config.h"
#include "core/config/models/telegram_config.h"
#include "core/config/models/weixin_config.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zanthe::config {

// The one place where the configuration documents under config/ are read and
// written. Every save also regenerates config/openclaw.json.
//
// Failures: text that is not JSON and values of the wrong JSON type throw
// ConfigFormatError naming the file; file-system failures throw FileSystemError.
class ConfigRepository {
public:
    virtual ~ConfigRepository() = default;

    // telegram.json, feishu.json and model.json as raw objects.
    virtual QCoro::Task<AppConfigSnapshot> loadSnapshot() = 0;

    virtual QCoro::Task<ModelConfig> loadModelConfig() = 0;
    virtual QCoro::Task<> saveModelConfig(ModelConfig config) = 0;

    // A change of the model configuration: given what is on disk, the configuration
    // to write, or none to leave the document as it is.
    using ModelChange = std::function<std::optional<ModelConfig>(const ModelConfig& onDisk)>;
    // Reads model.json afresh, applies `change` and saves the result. Yields what is
    // on disk afterwards.
    virtual QCoro::Task<ModelConfig> updateModelConfig(ModelChange change) = 0;

    virtual QCoro::Task<TelegramConfig> loadTelegramConfig() = 0;
    virtual QCoro::Task<> saveTelegramConfig(TelegramConfig config) = 0;

    virtual QCoro::Task<WeixinConfig> loadWeixinConfig() = 0;
    virtual QCoro::Task<> saveWeixinConfig(WeixinConfig config) = 0;

    // Regenerates config/openclaw.json from the documents as they are on disk.
    virtual QCoro::Task<> syncRuntimeFiles() = 0;
};

} // namespace zanthe::config
