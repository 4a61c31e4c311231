/*
 * Registers the quick command service and its command list in the state container. The service is
 * built over the project context service. The list provider reads that service from the container
 * and yields its listCommands() task.
 */
#include "core/runtime/providers/quick_command_providers.h"

#include "core/project/project_providers.h"

namespace zanthe::runtime {

const state::Provider<QuickCommandService> quickCommandServiceProvider{
    {"quickCommandServiceProvider"},
    [](state::Container& container) -> std::shared_ptr<QuickCommandService> {
        return std::make_shared<LocalQuickCommandService>(container.instance(project::projectContextServiceProvider));
    },
};

const state::AsyncProvider<QList<QuickCommand>> quickCommandsProvider{
    {"quickCommandsProvider"},
    [](state::Container& container) { return container.read(quickCommandServiceProvider).listCommands(); },
};

} // namespace zanthe::runtime
