#pragma once

#include "core/config/models/model_config.h"
#include "core/project/project_paths.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace zanthe::config {

// What a regeneration of config/openclaw.json will write: the merged document and,
// when the file there could not be used, its text, to be kept beside it.
struct RuntimeConfigPlan {
    json::Json document;
    QByteArray unusableContent;
};

// Turns the application's configuration into the keys of config/openclaw.json that
// the application owns and merges them into whatever the file already holds.
// Stateless.
class OpenClawRuntimeConfigBuilder {
public:
    // Regenerates config/openclaw.json (mode 600: it holds keys and tokens). A value
    // of the wrong JSON type in a channel document fails the build before the file
    // is touched; errors of the file system propagate.
    QCoro::Task<> writeRuntimeFiles(json::Json feishuRaw, ModelConfig modelConfig, project::ProjectPaths paths,
                                    json::Json telegramRaw, bool weixinPluginInstalled, json::Json weixinRaw) const;

    // The build without writing: reads the current file and merges. Throws for a
    // document of the wrong type, before anything is written.
    static RuntimeConfigPlan planRuntimeFile(const json::Json& feishuRaw, const ModelConfig& modelConfig,
                                             const project::ProjectPaths& paths, const json::Json& telegramRaw,
                                             bool weixinPluginInstalled, const json::Json& weixinRaw);
    // Writes a plan: the unusable file's copy first, then the document. Gives the
    // copy's path when one was kept.
    static std::optional<QString> commitRuntimeFile(const project::ProjectPaths& paths, const RuntimeConfigPlan& plan);

    // Merges the builder's sections into an existing document, one level deeper
    // than the top: in `gateway` only mode, port, bind and auth.mode are set; in
    // `agents` only defaults.workspace, defaults.model and defaults.models; in
    // `models.providers` entries under catalog provider ids follow the build and
    // others stay; in `channels` the managed channels' own keys follow the build
    // (a channel switched off loses its section) and everything else stays.
    static json::Json mergeSections(json::Json existing, const json::Json& built);

    // The builder's top-level sections, in order: gateway, agents, models (only when
    // a custom provider results), channels.
    static json::Json buildConfigMap(const json::Json& feishuRaw, const ModelConfig& modelConfig,
                                      const project::ProjectPaths& paths, const json::Json& telegramRaw,
                                      bool weixinPluginInstalled, const json::Json& weixinRaw);

private:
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

} // namespace zanthe::config
