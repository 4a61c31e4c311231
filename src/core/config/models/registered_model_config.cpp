/*
 * Converts one decoded model entry into a RegisteredModelConfig and back. fromRaw reads each key
 * through readText and readFlag, trims it, and passes provider, auth choice and model through the
 * static normalizers. toRaw writes the stored fields back unchanged under the same keys. modelRef
 * joins provider and model into the "provider/model" reference that the rest of the configuration
 * uses to identify an entry.
 */
#include "core/config/models/registered_model_config.h"

#include "core/config/models/raw_fields.h"

namespace zanthe::config {

RegisteredModelConfig::RegisteredModelConfig(QString provider, QString authMode, QString authChoice, QString model,
                                             QString alias, QString apiKey, QString baseUrl, bool enabled)
    : provider_(std::move(provider)),
      authMode_(std::move(authMode)),
      authChoice_(std::move(authChoice)),
      model_(std::move(model)),
      alias_(std::move(alias)),
      apiKey_(std::move(apiKey)),
      baseUrl_(std::move(baseUrl)),
      enabled_(enabled) {}

RegisteredModelConfig RegisteredModelConfig::fromRaw(const json::Json& map) {
    // The provider is normalized first because normalizeAuthChoice compares against the normalized
    // value. An entry with provider "custom" and auth choice "custom-api-key" is read as "litellm"
    // and "litellm-api-key".
    const QString provider = normalizeProvider(readText(map, "provider"));
    return RegisteredModelConfig(provider,
                                 readText(map, "auth_mode").trimmed(),
                                 normalizeAuthChoice(provider, readText(map, "auth_choice")),
                                 normalizeModel(readText(map, "model")),
                                 readText(map, "alias").trimmed(),
                                 readText(map, "api_key").trimmed(),
                                 readText(map, "base_url").trimmed(),
                                 readFlag(map, "enabled", true));
}

json::Json RegisteredModelConfig::toRaw() const {
    json::Json raw = json::Json::object();
    raw["provider"] = provider_.toStdString();
    raw["auth_mode"] = authMode_.toStdString();
    raw["auth_choice"] = authChoice_.toStdString();
    raw["model"] = model_.toStdString();
    raw["alias"] = alias_.toStdString();
    raw["api_key"] = apiKey_.toStdString();
    raw["base_url"] = baseUrl_.toStdString();
    raw["enabled"] = enabled_;
    return raw;
}

QString RegisteredModelConfig::modelRef() const {
    const QString model = model_.trimmed();
    if (model.isEmpty()) {
        return {};
    }
    // A model that already holds a slash is taken as a full reference, and the provider field is
    // then ignored. Provider "openai" with model "litellm/x" gives "litellm/x".
    if (model.contains('/')) {
        return model;
    }
    return provider_.trimmed() + '/' + model;
}

QString RegisteredModelConfig::normalizeProvider(const QString& provider) {
    const QString trimmed = provider.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("openai");
    }
    if (trimmed == QLatin1String("custom")) {
        return QStringLiteral("litellm");
    }
    return trimmed;
}

QString RegisteredModelConfig::normalizeModelRef(const QString& ref) {
    const QString trimmed = ref.trimmed();
    const qsizetype slash = trimmed.indexOf('/');
    if (slash < 0) {
        return trimmed;
    }
    // Only the text before the first slash is treated as a provider. " custom / gpt " trims to
    // "custom / gpt"; the left part "custom " becomes "litellm" and the rest trims to "gpt",
    // giving "litellm/gpt". "/x" gives "openai/x".
    return normalizeProvider(trimmed.left(slash)) + '/' + trimmed.mid(slash + 1).trimmed();
}

QString RegisteredModelConfig::normalizeModel(const QString& model) {
    const QString trimmed = model.trimmed();
    static const QString customPrefix = QStringLiteral("custom/");
    // Any other prefix, and a model with no slash, goes through normalizeModelRef.
    if (trimmed.startsWith(customPrefix)) {
        return QStringLiteral("litellm/") + trimmed.mid(customPrefix.size());
    }
    return normalizeModelRef(trimmed);
}

QString RegisteredModelConfig::normalizeAuthChoice(const QString& provider, const QString& authChoice) {
    const QString trimmed = authChoice.trimmed();
    // The rename applies only once the provider is already "litellm"; under any other provider the
    // trimmed choice is kept.
    if (provider == QLatin1String("litellm") && trimmed == QLatin1String("custom-api-key")) {
        return QStringLiteral("litellm-api-key");
    }
    return trimmed;
}

} // namespace zanthe::config
