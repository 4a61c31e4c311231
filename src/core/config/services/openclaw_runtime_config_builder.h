#pragma once

#include "core/config/models/model_config.h"
#include "core/project/project_paths.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zanthe::config {

// Turns the application's configuration into the sections of config/openclaw.json
// that the application owns (gateway, agents, models, channels) and merges them into
// whatever the file already holds. Stateless.
class OpenClawRuntimeConfigBuilder {
public:
    // Regenerates config/openclaw.json (mode 600: it holds keys and tokens). A value
    // of the wrong JSON type in a channel document fails the build before the file
    // is touched; errors of the file system propagate.
    QCoro::Task<> writeRuntimeFiles(json::Json feishuRaw, ModelConfig modelConfig, project::ProjectPaths paths,
                                    json::Json telegramRaw, bool weixinPluginInstalled, json::Json weixinRaw) const;

    // The builder's top-level sections, in order: gateway, agents, models (only when
    // a custom provider results), channels.
    static json::Json buildConfigMap(const json::Json& feishuRaw, const ModelConfig& modelConfig,
                                      const project::ProjectPaths& paths, const json::Json& telegramRaw,
                                      bool weixinPluginInstalled, const json::Json& weixinRaw);

private:
    // Sets each top-level key of `built` on `existing`: a key already there keeps its
    // place and is replaced whole, a new key goes to the end, other keys stay.
    static json::Json _mergeTopLevel(json::Json existing, const json::Json& built);

    // The current file as an object; a missing, unreadable or undecodable file, or
    // one whose top level is not an object, reads as empty. When the file holds text
    // that is not a usable object, that text is put into `unusableContent`.
    static json::Json _readExistingConfig(const QString& path, QByteArray* unusableContent = nullptr);

    struct ModelProviderBinding {
        QString envVar;
        bool browserAuth = false;
    };
    static ModelProviderBinding _resolveModelBinding(const RegisteredModelConfig& model);
    static QList<RegisteredModelConfig> _collectEnabledModels(const ModelConfig& config);
    static QString _resolvePrimaryModelRef(const ModelConfig& config, const QList<RegisteredModelConfig>& enabled);
    static QStringList _resolveFallbackModelRefs(const ModelConfig& config, const QList<RegisteredModelConfig>& enabled,
                                                 const QString& primary);
    static QString _providerModelId(const RegisteredModelConfig& model);
    static json::Json _buildModelProvidersMap(const QList<RegisteredModelConfig>& enabled);
};

// Where a file that could not be used as the runtime configuration is kept before it
// is replaced.
QString unusableRuntimeConfigCopyPath(const project::ProjectPaths& paths);

} // namespace zanthe::config
