#pragma once

#include "core/models/catalog/provider_def.h"

#include <QStringList>

namespace zanthe::models {

// The 17 built-in providers, in the order of every provider dropdown.
const QList<ProviderDef>& modelCatalogProviders();

// The suggested model references for an auth choice id or a provider id (exact
// match); an empty list for any other key.
QStringList suggestedModelsForKey(const QString& key);

// Lookups over the built-in providers. Nothing fails: unknown ids fall back to the
// first provider ("vllm") or to the provider's first auth choice.
class ModelCatalog {
public:
    ModelCatalog() = delete;

    static const QList<ProviderDef>& providers() { return modelCatalogProviders(); }

    // The provider whose id equals `providerId` exactly (case-sensitive, untrimmed),
    // else the first provider.
    static const ProviderDef& providerById(const QString& providerId);

    // The provider's choice whose id equals `authChoiceId` exactly; the provider's
    // first choice when `authChoiceId` is blank or matches none.
    static const AuthChoiceDef& authChoiceById(const QString& providerId, const QString& authChoiceId);

    // Suggestions for the auth choice (untrimmed) when it is not blank, otherwise for
    // the provider.
    static QStringList suggestedModels(const QString& providerId, const QString& authChoiceId);
};

} // namespace zanthe::models
