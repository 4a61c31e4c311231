/*
 * Registers a provider whose factory builds a ProjectContextService from the current executable
 * and working folder.
 */
#include "core/project/project_providers.h"

namespace zanthe::project {

const state::Provider<ProjectContextService> projectContextServiceProvider{
    {"projectContextServiceProvider"},
    [](state::Container&) { return std::make_shared<ProjectContextService>(); },
};

} // namespace zanthe::project
