#pragma once

#include <QList>
#include <QString>

namespace zanthe::models {

// One way of connecting to a provider. `mode` is one of "api_key", "browser_auth",
// "setup_token", "custom_endpoint", "local_runtime"; it is stored as a registered
// model's `auth_mode`, and `id` as its `auth_choice`.
struct AuthChoiceDef {
    QString id;
    QString label;
    QString description;
    QString mode;
    // Where the runtime finds this choice's key; empty when there is none.
    QString envVar;
    bool requiresApiKey = false;
    bool apiKeyOptional = false;
    bool requiresBaseUrl = false;
    // Provider name for the runtime's login command; empty means the provider id.
    QString authProvider;
    // "models-auth-login", "anthropic-setup-token", "github-copilot-login" or empty.
    QString commandKind;
};

// One provider the application can configure. `authChoices` is never empty; the
// first choice is the provider's default.
struct ProviderDef {
    QString id;
    QString name;
    QList<AuthChoiceDef> authChoices;
};

} // namespace zanthe::models
