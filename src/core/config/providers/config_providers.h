#pragma once

#include "core/config/services/config_repository.h"
#include "core/state/container.h"

namespace zanthe::config {

// The application's FileConfigRepository, over the shared ProjectContextService.
extern const state::Provider<ConfigRepository> configRepositoryProvider;

// What is configured, read afresh whenever a page that changed configuration
// invalidates it.
extern const state::AsyncProvider<AppConfigSnapshot> configSnapshotProvider;

} // namespace zanthe::config
