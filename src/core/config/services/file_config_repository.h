#pragma once

#include "core/config/services/config_repository.h"
#include "core/config/services/openclaw_runtime_config_builder.h"
#include "core/project/project_context_service.h"

#include <memory>

namespace zanthe::config {

// ConfigRepository over the JSON documents of the installation. Keeps nothing in
// memory: every load reads the disk, every save writes it.
class FileConfigRepository : public ConfigRepository {
public:
    explicit FileConfigRepository(std::shared_ptr<project::ProjectContextService> projectContext,
                                  OpenClawRuntimeConfigBuilder builder = {});

    QCoro::Task<AppConfigSnapshot> loadSnapshot() override;
    QCoro::Task<ModelConfig> loadModelConfig() override;
    QCoro::Task<KeptCopies> saveModelConfig(ModelConfig config) override;
    QCoro::Task<ModelUpdate> updateModelConfig(ModelChange change) override;
    QCoro::Task<TelegramConfig> loadTelegramConfig() override;
    QCoro::Task<KeptCopies> saveTelegramConfig(TelegramConfig config) override;
    QCoro::Task<WeixinConfig> loadWeixinConfig() override;
    QCoro::Task<KeptCopies> saveWeixinConfig(WeixinConfig config) override;
    QCoro::Task<KeptCopies> syncRuntimeFiles() override;

private:
    using DocumentPath = QString (project::ProjectPaths::*)() const;
    QCoro::Task<KeptCopies> _save(DocumentPath document, json::Json map, json::Access access);

    std::shared_ptr<project::ProjectContextService> projectContext_;
    OpenClawRuntimeConfigBuilder builder_;

private:
    // A document as an object (missing or blank: empty); text that is not JSON
    // throws ConfigFormatError naming the file.
    static json::Json _readJsonMap(const QString& path);
    // Whether a document's text reads as an object, so that nothing in it is lost
    // when it is rewritten.
    static bool _readJsonMapKeepsAll(const QByteArray& text);
    // Under the configuration lock: builds the runtime configuration from the
    // documents on disk, with `document` replaced by `map` when given, and only
    // then writes `document` and config/openclaw.json. A build that fails writes
    // nothing. Yields the copies kept of documents that could not be kept whole.
    static KeptCopies _writeUnderLock(const project::ProjectPaths& paths, const QString& document, const json::Json* map,
                                json::Access access);
};

} // namespace zanthe::config
