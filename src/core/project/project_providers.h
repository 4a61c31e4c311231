#pragma once

#include "core/project/project_context_service.h"
#include "core/state/container.h"

namespace zanthe::project {

// The application's shared ProjectContextService.
extern const state::Provider<ProjectContextService> projectContextServiceProvider;

} // namespace zanthe::project
