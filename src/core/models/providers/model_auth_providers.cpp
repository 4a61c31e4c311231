/*
 * Tells the container how to make the model auth service: a LocalModelAuthService built on the
 * container's project context service.
 */
#include "core/models/providers/model_auth_providers.h"

#include "core/project/project_providers.h"

namespace zanthe::models {

const state::Provider<ModelAuthService> modelAuthServiceProvider{
    {"modelAuthServiceProvider"},
    [](state::Container& container) -> std::shared_ptr<ModelAuthService> {
        return std::make_shared<LocalModelAuthService>(container.instance(project::projectContextServiceProvider));
    },
};

} // namespace zanthe::models
