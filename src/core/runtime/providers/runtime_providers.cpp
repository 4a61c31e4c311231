#include "core/runtime/providers/runtime_providers.h"

#include "core/config/providers/config_providers.h"
#include "core/project/project_providers.h"
#include "core/runtime/services/runtime_controller_impl.h"

namespace zanthe::runtime {

const state::Provider<RuntimeController> runtimeControllerProvider{
    {"runtimeControllerProvider"},
    [](state::Container& container) -> std::shared_ptr<RuntimeController> {
        return std::make_shared<RuntimeControllerImpl>(container.instance(project::projectContextServiceProvider),
                                                       container.instance(config::configRepositoryProvider));
    },
};

const state::Provider<RuntimeStatusNotifier> runtimeStatusProvider{
    {"runtimeStatusProvider"},
    [](state::Container& container) { return std::make_shared<RuntimeStatusNotifier>(container); },
};

const state::StateProvider<std::optional<QString>> runtimePendingActionProvider{
    {"runtimePendingActionProvider"},
    [](state::Container&) { return std::optional<QString>(); },
};

} // namespace zanthe::runtime
