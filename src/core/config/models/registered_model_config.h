#pragma once

#include "core/json/json_document.h"

#include <QString>

namespace zanthe::config {

// One AI model the user registered (an entry of `models` in config/model.json).
// Identified everywhere by its modelRef, "provider/model".
class RegisteredModelConfig {
public:
    RegisteredModelConfig() = default;
    RegisteredModelConfig(QString provider, QString authMode, QString authChoice, QString model, QString alias,
                          QString apiKey, QString baseUrl, bool enabled);

    // Reads one entry, normalising provider, auth choice and model. Absent keys take
    // their defaults (`enabled` true); a key of the wrong JSON type throws
    // ConfigFormatError.
    static RegisteredModelConfig fromRaw(const json::Json& map);
    // The entry as written: provider, auth_mode, auth_choice, model, alias, api_key,
    // base_url, enabled.
    json::Json toRaw() const;

    const QString& provider() const { return provider_; }
    const QString& authMode() const { return authMode_; }
    const QString& authChoice() const { return authChoice_; }
    const QString& model() const { return model_; }
    const QString& alias() const { return alias_; }
    const QString& apiKey() const { return apiKey_; }
    const QString& baseUrl() const { return baseUrl_; }
    bool enabled() const { return enabled_; }

    // The trimmed model when it already holds a "/", else "provider/model"; empty
    // when the model is blank.
    QString modelRef() const;

    bool operator==(const RegisteredModelConfig&) const = default;

    // Normalisation of older or shorthand values (all on trimmed text): an empty
    // provider is "openai", "custom" is "litellm", "custom/x" is "litellm/x".
    static QString normalizeProvider(const QString& provider);
    static QString normalizeModelRef(const QString& ref);
    static QString normalizeModel(const QString& model);
    static QString normalizeAuthChoice(const QString& provider, const QString& authChoice);

private:
    QString provider_;
    QString authMode_;
    QString authChoice_;
    QString model_;
    QString alias_;
    QString apiKey_;
    QString baseUrl_;
    bool enabled_ = true;
};

} // namespace zanthe::config
