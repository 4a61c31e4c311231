#pragma once

#include "core/project/project_paths.h"

#include <qcoro/qcorotask.h>

namespace zanthe::runtime {

// Creates the links through which plug-ins installed into the runtime's state folder
// find the runtime's own package. Idempotent; runs at every start and before each
// operation of the WeChat plug-in service.
QCoro::Task<> ensurePortablePluginHostLinks(project::ProjectPaths paths);

} // namespace zanthe::runtime
