#pragma once

#include "core/config/models/app_config_snapshot.h"
#include "core/config/models/model_config.h"
#include "core/config/models/telegram_config.h"
#include "core/config/models/weixin_config.h"

#include <qcoro/qcorotask.h>

#include <QStringList>

#include <functional>
#include <optional>

namespace zanthe::config {

// The one place where the configuration documents under config/ are read and
// written. Every save also regenerates config/openclaw.json.
//
// Failures: text that is not JSON and values of the wrong JSON type throw
// ConfigFormatError naming the file; file-system failures throw FileSystemError.
//
// A save replaces a document whose text cannot be kept whole (its top level is not
// an object, or config/openclaw.json is not JSON) only after keeping that text
// beside it; every save yields the paths of the copies it kept, so that the user
// can be told.
using KeptCopies = QStringList;

// The model configuration a change left on disk, and the copies that save kept.
struct ModelUpdate {
    ModelConfig written;
    KeptCopies keptCopies;
};

class ConfigRepository {
public:
    virtual ~ConfigRepository() = default;

    // telegram.json, feishu.json and model.json as raw objects.
    virtual QCoro::Task<AppConfigSnapshot> loadSnapshot() = 0;

    virtual QCoro::Task<ModelConfig> loadModelConfig() = 0;
    virtual QCoro::Task<KeptCopies> saveModelConfig(ModelConfig config) = 0;

    // A change of the model configuration: given what is on disk, the configuration
    // to write, or none to leave the document as it is.
    using ModelChange = std::function<std::optional<ModelConfig>(const ModelConfig& onDisk)>;
    // Reads model.json afresh, applies `change` and saves the result. Yields what is
    // on disk afterwards.
    virtual QCoro::Task<ModelUpdate> updateModelConfig(ModelChange change) = 0;

    virtual QCoro::Task<TelegramConfig> loadTelegramConfig() = 0;
    virtual QCoro::Task<KeptCopies> saveTelegramConfig(TelegramConfig config) = 0;

    virtual QCoro::Task<WeixinConfig> loadWeixinConfig() = 0;
    virtual QCoro::Task<KeptCopies> saveWeixinConfig(WeixinConfig config) = 0;

    // Regenerates config/openclaw.json from the documents as they are on disk.
    virtual QCoro::Task<KeptCopies> syncRuntimeFiles() = 0;
};

// What the user is told about kept copies: one sentence a copy, empty for none.
QString describeKeptCopies(const KeptCopies& copies);
// `message` followed by describeKeptCopies(copies), with a full stop between when
// the message lacks one; `message` alone when nothing was kept.
QString withKeptCopies(const QString& message, const KeptCopies& copies);

} // namespace zanthe::config
