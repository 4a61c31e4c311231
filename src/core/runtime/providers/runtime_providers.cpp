/*
 * Registers the runtime controller, the status notifier and the pending-action state. The
 * controller is built from the project context service, the config repository and Settings whose
 * startup limit may come from the environment. The notifier gets the container itself and reads
 * the controller through it. The pending action starts empty.
 */
#include "core/runtime/providers/runtime_providers.h"

#include "core/config/providers/config_providers.h"
#include "core/project/project_providers.h"
#include "core/runtime/services/runtime_controller_impl.h"

namespace zanthe::runtime {

const state::Provider<RuntimeController> runtimeControllerProvider{
    {"runtimeControllerProvider"},
    [](state::Container& container) -> std::shared_ptr<RuntimeController> {
        RuntimeControllerImpl::Settings settings;
        // How long a start may take before it is reported as failed, in seconds.
        bool valid = false;
        // An unset or non-numeric variable leaves valid false, and zero or negative values are
        // skipped too. So 90 gives a 90-second limit, while 0 keeps the default already in
        // Settings.
        const int limit = qEnvironmentVariableIntValue("ZANTHE_RUNTIME_STARTUP_TIMEOUT", &valid);
        if (valid && limit > 0) {
            settings.waits.startupLimit = std::chrono::seconds(limit);
        }
        return std::make_shared<RuntimeControllerImpl>(container.instance(project::projectContextServiceProvider),
                                                       container.instance(config::configRepositoryProvider),
                                                       settings);
    },
};

const state::Provider<RuntimeStatusNotifier> runtimeStatusProvider{
    {"runtimeStatusProvider"},
    [](state::Container& container) { return std::make_shared<RuntimeStatusNotifier>(container); },
};

const state::StateProvider<std::optional<RuntimeAction>> runtimePendingActionProvider{
    {"runtimePendingActionProvider"},
    [](state::Container&) { return std::optional<RuntimeAction>(); },
};

} // namespace zanthe::runtime
