/*
 * Registers the file-backed repository and the asynchronous configuration snapshot in the state
 * container. The snapshot provider gets the repository through the container and awaits its
 * loadSnapshot.
 */
#include "core/config/providers/config_providers.h"

#include "core/config/services/file_config_repository.h"
#include "core/project/project_providers.h"

namespace zanthe::config {

const state::Provider<ConfigRepository> configRepositoryProvider{
    {"configRepositoryProvider"},
    [](state::Container& container) -> std::shared_ptr<ConfigRepository> {
        // The repository resolves every path through the project context service that the
        // container supplies.
        return std::make_shared<FileConfigRepository>(container.instance(project::projectContextServiceProvider));
    },
};

const state::AsyncProvider<AppConfigSnapshot> configSnapshotProvider{
    {"configSnapshotProvider"},
    [](state::Container& container) -> QCoro::Task<AppConfigSnapshot> {
        // Taken before the first suspension: only the repository is used afterwards.
        const std::shared_ptr<ConfigRepository> repository = container.instance(configRepositoryProvider);
        co_return co_await repository->loadSnapshot();
    },
};

} // namespace zanthe::config
