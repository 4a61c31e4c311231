/*
 * Decides whether a registered model is complete enough to use, from the catalog requirements of
 * its auth choice and its stored auth fields.
 */
#include "core/models/catalog/model_readiness.h"

#include "core/models/catalog/model_catalog.h"

namespace zanthe::models {

namespace {

bool isApiKeyConnection(const QString& value) {
    return value.trimmed().toLower() == QLatin1String("api_key");
}

} // namespace

bool lacksRequiredApiKey(const config::RegisteredModelConfig& model) {
    if (!model.apiKey().trimmed().isEmpty()) {
        return false;
    }
    const AuthChoiceDef& choice = ModelCatalog::authChoiceById(model.provider(), model.authChoice());
    // A key also counts as required when auth_mode or auth_choice reads "api_key" in any case or
    // spacing, even if the catalog choice, resolved with fallbacks, does not require one.
    return choice.requiresApiKey || isApiKeyConnection(model.authMode()) || isApiKeyConnection(model.authChoice());
}

bool isModelReady(const config::RegisteredModelConfig& model) {
    const AuthChoiceDef& choice = ModelCatalog::authChoiceById(model.provider(), model.authChoice());
    if (model.model().trimmed().isEmpty()) {
        return false;
    }
    if (choice.requiresBaseUrl && model.baseUrl().trimmed().isEmpty()) {
        return false;
    }
    return !lacksRequiredApiKey(model);
}

} // namespace zanthe::models
