#pragma once

#include "core/config/models/registered_model_config.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace zanthe::config {

// The whole model configuration (config/model.json): the registered models, the
// primary model and the fallbacks, all by reference.
class ModelConfig {
public:
    ModelConfig() = default;
    ModelConfig(QString primaryModelRef, QStringList fallbackModelRefs, QList<RegisteredModelConfig> models);

    // Reads the current form or the older single-model form. Never fails on missing
    // keys; a key of the wrong JSON type throws ConfigFormatError.
    static ModelConfig fromRaw(const json::Json& map);
    // The current form, fields as they stand: primary_model, fallback_models, models.
    json::Json toRaw() const;

    // The same configuration with one part replaced.
    ModelConfig withPrimary(QString primaryModelRef) const;
    ModelConfig withFallbacks(QStringList fallbackModelRefs) const;
    ModelConfig withModels(QList<RegisteredModelConfig> models) const;

    const QString& primaryModelRef() const { return primaryModelRef_; }
    const QStringList& fallbackModelRefs() const { return fallbackModelRefs_; }
    const QList<RegisteredModelConfig>& models() const { return models_; }

    // The first registered model whose reference equals `ref` exactly.
    std::optional<RegisteredModelConfig> findModel(const QString& ref) const;
    // The models, in order, that are enabled and have a reference.
    QList<RegisteredModelConfig> enabledModels() const;

    bool operator==(const ModelConfig&) const = default;

private:
    QString primaryModelRef_;
    QStringList fallbackModelRefs_;
    QList<RegisteredModelConfig> models_;

private:
    static QStringList _readFallbacks(const json::Json& map);
    static QList<RegisteredModelConfig> _readModels(const json::Json& map);
    static std::optional<ModelConfig> _legacyModel(const json::Json& map);
};

} // namespace zanthe::config
