#pragma once

#include "core/runtime/services/quick_command_service.h"
#include "core/state/container.h"

namespace zanthe::runtime {

// The application's LocalQuickCommandService.
extern const state::Provider<QuickCommandService> quickCommandServiceProvider;

// listCommands() of the service.
extern const state::AsyncProvider<QList<QuickCommand>> quickCommandsProvider;

} // namespace zanthe::runtime
