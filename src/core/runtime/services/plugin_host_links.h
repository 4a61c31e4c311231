#pragma once

#include "core/project/project_paths.h"

#include <qcoro/qcorotask.h>

namespace zanthe::runtime {

// Creates the links through which plug-ins installed into the runtime's state folder
// find the runtime's own package. Idempotent; runs at every start and before each
// operation of the WeChat plug-in service.
QCoro::Task<> ensurePortablePluginHostLinks(project::ProjectPaths paths);

class PluginHostLinks {
public:
    PluginHostLinks() = delete;

    // config/state/extensions/openclaw-weixin/node_modules/openclaw -> openclaw/, made
    // with `ln -s` when the plug-in and the runtime are both there and nothing is at
    // the link path yet. A failure that leaves no link throws UserError with ln's
    // output, or "plugin host link creation failed" when it printed nothing.
    static QCoro::Task<> _ensureWeixinPluginHostLink(project::ProjectPaths paths);
};

} // namespace zanthe::runtime
