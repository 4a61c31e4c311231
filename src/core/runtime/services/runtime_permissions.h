#pragma once

#include "core/project/project_paths.h"

#include <qcoro/qcorotask.h>

namespace zanthe::runtime {

// Gives every portable Node tool that exists (node_mac/bin/node, npm, npx, corepack,
// in that order) mode 755: an unpacked copy may have lost its execute bits. Runs at
// every start. Fails with "chmod failed for <path>[: <stderr>]" at the first tool
// whose mode cannot be set; later tools are then left alone.
// `chmodProgram` exists for tests; the application always uses /bin/chmod.
QCoro::Task<> ensurePortableRuntimePermissions(project::ProjectPaths paths,
                                               QString chmodProgram = QStringLiteral("/bin/chmod"));

} // namespace zanthe::runtime
