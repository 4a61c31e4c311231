#pragma once

#include "core/runtime/models/runtime_action.h"
#include "core/runtime/providers/runtime_status_notifier.h"
#include "core/runtime/services/runtime_controller.h"
#include "core/state/container.h"

#include <QString>

#include <optional>

namespace zanthe::runtime {

// The application's RuntimeControllerImpl.
extern const state::Provider<RuntimeController> runtimeControllerProvider;

// The runtime status state holder; its first read starts the first observation.
extern const state::Provider<RuntimeStatusNotifier> runtimeStatusProvider;

// The runtime action under way, or none.
extern const state::StateProvider<std::optional<RuntimeAction>> runtimePendingActionProvider;

} // namespace zanthe::runtime
