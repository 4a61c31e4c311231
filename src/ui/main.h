#pragma once

// The entry of the user interface, run by the host executable once its application
// object and window exist.

#include "app/host/host_plugins.h"
#include "core/project/project_context_service.h"

#include <qcoro/qcorotask.h>

namespace zanthe::ui {

class ZantheApp;

// Strictly in this order: registers the host's services; resolves the installation
// with a ProjectContextService of its own; sets the portable runtime's file modes;
// creates the plug-in host link; shows the window (1080 × 700, centred on the
// display under the cursor, never maximised or full screen, same minimum size) and
// focuses it; mounts the root ZantheApp in a state container that lives for the run;
// once the first frame is on screen, warms the other pages up, all but the about page
// (unless `warmUpPages` is false). Fails with the preparation's errors before anything is
// shown or mounted.
QCoro::Task<ZantheApp*> runApp(app::HostPlugins plugins,
                                    project::ProjectContextService::Origin origin =
                                        project::ProjectContextService::Origin::current(),
                                    bool warmUpPages = true);

// runApp for the host: a failure is shown in a message box with its text and ends
// the application with exit code 1 (and yields null).
QCoro::Task<ZantheApp*> startApp(app::HostPlugins plugins, bool warmUpPages = true);

} // namespace zanthe::ui
