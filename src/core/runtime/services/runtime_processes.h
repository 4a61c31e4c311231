#pragma once

#include "core/platform/process_table.h"
#include "core/project/project_paths.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

// Which processes are this installation's runtime, who holds the gateway port, and
// stopping exactly this installation's runtime, whoever started it.
namespace zanthe::runtime {

// A runtime process of this installation: its environment has OPENCLAW_HOME equal
// to the root (every process Zanthe starts has it, and the runtime's own new
// generations inherit it), and it is the runtime itself: the installation's Node,
// or a command naming the runtime's folder, or a process that calls itself
// openclaw (the gateway renames its process). A shell or any other program that
// merely inherited the variable is not.
QList<platform::ProcessEntry> installationRuntimeProcesses(const project::ProjectPaths& paths);

// Who listens on the gateway port, split into this installation's runtime and the
// rest.
struct GatewayPortHolders {
    QList<platform::ProcessEntry> ours;
    QList<platform::ProcessEntry> others;
};
GatewayPortHolders gatewayPortHolders(const project::ProjectPaths& paths);

// "端口 18789 已被其他程序占用：pid 12（python3 -m http.server）", naming every other
// listener, or an unknown program when none can be seen.
QString describeForeignPortHolder(const GatewayPortHolders& holders);

struct RuntimeStopSettings {
    // A booting runtime takes up to about 35 s to act on SIGTERM.
    std::chrono::milliseconds limit = std::chrono::seconds(45);
    std::chrono::milliseconds poll = std::chrono::milliseconds(250);
};

// Sends SIGTERM to every runtime process of this installation (to its whole
// process group when it leads one of its own) and to `heldPid`, signals the new
// generations that appear meanwhile, and completes once all of them have ended
// and the gateway port is free. Nothing else is ever signalled. Throws UserError
// naming the process when one of ours is still running at the limit, or when
// another program holds the port.
QCoro::Task<> stopInstallationRuntime(project::ProjectPaths paths, std::optional<qint64> heldPid,
                                      RuntimeStopSettings settings = {});

} // namespace zanthe::runtime
