/*
 * Holds model.json's registered models, primary reference and fallback references, and converts
 * them from and to JSON. fromRaw reads the models array first; when at least one usable model is
 * found, it defaults the primary to that model's reference. With no usable models it tries the
 * older single-model top-level keys and otherwise yields an empty configuration. The with* methods
 * return modified copies rather than changing the object, and toRaw writes only the current form.
 */
#include "core/config/models/model_config.h"

#include "core/config/models/raw_fields.h"

namespace zanthe::config {

ModelConfig::ModelConfig(QString primaryModelRef, QStringList fallbackModelRefs, QList<RegisteredModelConfig> models)
    : primaryModelRef_(std::move(primaryModelRef)),
      fallbackModelRefs_(std::move(fallbackModelRefs)),
      models_(std::move(models)) {}

ModelConfig ModelConfig::fromRaw(const json::Json& map) {
    QList<RegisteredModelConfig> models = _readModels(map);
    // The primary is read before branching, but only the models-array path uses it; the legacy
    // path sets its own.
    QString primary = RegisteredModelConfig::normalizeModelRef(readText(map, "primary_model"));
    QStringList fallbacks = _readFallbacks(map);
    if (!models.isEmpty()) {
        // For models [a/x, b/y] with a blank primary, the primary becomes a/x. A non-blank primary
        // is kept even when it names no registered model.
        if (primary.isEmpty()) {
            primary = models.front().modelRef();
        }
        return ModelConfig(primary, fallbacks, models);
    }
    // With no usable models and no legacy reference, the result is an empty ModelConfig.
    return _legacyModel(map).value_or(ModelConfig());
}

// The older form describes one model with top-level keys; its fallbacks may name a
// bare model of the same provider.
std::optional<ModelConfig> ModelConfig::_legacyModel(const json::Json& map) {
    const QString provider = RegisteredModelConfig::normalizeProvider(readText(map, "provider"));
    // The single legacy model is built from the top-level keys, with the literal "default" and
    // true filling its remaining two fields.
    const RegisteredModelConfig model(provider,
                                      readText(map, "auth_mode").trimmed(),
                                      RegisteredModelConfig::normalizeAuthChoice(provider, readText(map, "auth_choice")),
                                      RegisteredModelConfig::normalizeModel(readText(map, "model")),
                                      QStringLiteral("default"),
                                      readText(map, "api_key").trimmed(),
                                      readText(map, "base_url").trimmed(),
                                      true);
    const QString ref = model.modelRef();
    // Top-level keys that give no reference mean there is no legacy configuration either.
    if (ref.isEmpty()) {
        return std::nullopt;
    }
    QStringList fallbacks;
    for (const QString& fallback : _readFallbacks(map)) {
        // Fallbacks arrive already normalized. For provider "p", the fallback "m" becomes "p/m",
        // while "q/m" is kept as it is.
        fallbacks << (fallback.contains('/') ? fallback : provider + '/' + fallback);
    }
    return ModelConfig(ref, fallbacks, {model});
}

// An array (any element turned into text) or one comma-separated text.
QStringList ModelConfig::_readFallbacks(const json::Json& map) {
    QStringList pieces;
    // A non-object map or a missing key yields no fallbacks. Values that are neither array nor
    // text are ignored rather than thrown as ConfigFormatError.
    if (const auto found = map.is_object() ? map.find("fallback_models") : map.end(); found != map.end()) {
        if (found->is_array()) {
            for (const json::Json& element : *found) {
                pieces << json::toQString(element);
            }
        } else if (found->is_string()) {
            // The text is split on every comma, so "a,,b" yields an empty middle piece for the
            // loop below to drop.
            pieces = QString::fromStdString(found->get_ref<const std::string&>()).split(',');
        }
    }
    QStringList refs;
    for (const QString& piece : pieces) {
        const QString ref = RegisteredModelConfig::normalizeModelRef(piece);
        // Pieces whose normalized reference is empty are dropped, so blanks and stray commas add
        // nothing.
        if (!ref.isEmpty()) {
            refs << ref;
        }
    }
    return refs;
}

QList<RegisteredModelConfig> ModelConfig::_readModels(const json::Json& map) {
    const auto found = map.is_object() ? map.find("models") : map.end();
    QList<RegisteredModelConfig> models;
    // A missing or non-array models key returns empty, which sends fromRaw to the legacy form.
    if (found == map.end() || !found->is_array()) {
        return models;
    }
    for (const json::Json& element : *found) {
        if (!element.is_object()) {
            // Non-object elements are skipped silently, and objects that yield no reference are
            // dropped below.
            continue;
        }
        RegisteredModelConfig model = RegisteredModelConfig::fromRaw(element);
        if (!model.modelRef().isEmpty()) {
            models << std::move(model);
        }
    }
    return models;
}

// Writes the fields as stored, without normalizing or checking that the references name registered
// models.
json::Json ModelConfig::toRaw() const {
    json::Json fallbacks = json::Json::array();
    for (const QString& ref : fallbackModelRefs_) {
        fallbacks.push_back(ref.toStdString());
    }
    json::Json models = json::Json::array();
    for (const RegisteredModelConfig& model : models_) {
        models.push_back(model.toRaw());
    }
    json::Json raw = json::Json::object();
    raw["primary_model"] = primaryModelRef_.toStdString();
    raw["fallback_models"] = std::move(fallbacks);
    raw["models"] = std::move(models);
    return raw;
}

ModelConfig ModelConfig::withPrimary(QString primaryModelRef) const {
    return ModelConfig(std::move(primaryModelRef), fallbackModelRefs_, models_);
}

ModelConfig ModelConfig::withFallbacks(QStringList fallbackModelRefs) const {
    return ModelConfig(primaryModelRef_, std::move(fallbackModelRefs), models_);
}

ModelConfig ModelConfig::withModels(QList<RegisteredModelConfig> models) const {
    return ModelConfig(primaryModelRef_, fallbackModelRefs_, std::move(models));
}

// Linear scan with exact comparison. With duplicate references, only the first is ever returned.
std::optional<RegisteredModelConfig> ModelConfig::findModel(const QString& ref) const {
    for (const RegisteredModelConfig& model : models_) {
        if (model.modelRef() == ref) {
            return model;
        }
    }
    return std::nullopt;
}

QList<RegisteredModelConfig> ModelConfig::enabledModels() const {
    QList<RegisteredModelConfig> enabled;
    for (const RegisteredModelConfig& model : models_) {
        // A reference of only whitespace counts as having none.
        if (model.enabled() && !model.modelRef().trimmed().isEmpty()) {
            enabled << model;
        }
    }
    return enabled;
}

} // namespace zanthe::config
