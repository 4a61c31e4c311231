#pragma once

#include "core/project/project_paths.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// The environment of every OpenClaw process Zanthe starts itself, the runtime's
// version, and stopping a runtime that Zanthe does not hold by the port it listens on.
namespace zanthe::runtime {

// The port of the gateway and its web UI.
inline constexpr quint16 kRuntimeGatewayPort = 18789;

// Zanthe's own environment with OPENCLAW_HOME, OPENCLAW_STATE_DIR and
// OPENCLAW_CONFIG_PATH set for the installation, and the portable Node's folders in
// front of the search path.
QCoro::Task<QProcessEnvironment> buildRuntimeProcessEnvironment(project::ProjectPaths paths);

// The synchronous core of buildRuntimeProcessEnvironment, from a given environment.
QProcessEnvironment runtimeProcessEnvironment(const project::ProjectPaths& paths, QProcessEnvironment inherited);

// `PATH` when the environment holds it, else `Path` when it holds that, else `PATH`.
QString resolvePathEnvironmentKey(const QProcessEnvironment& environment);

// Puts the portable Node's folder (and npm's beside it) in front of the search path,
// each folder once.
void prependPortableNodePaths(QProcessEnvironment& environment, const project::ProjectPaths& paths);

// The `version` of a package description as text, or empty for a missing file,
// invalid JSON, a top level that is not an object, or no version.
QCoro::Task<QString> readOpenClawVersion(QString packageJsonPath);

// The system tools used to find and signal the runtime by its port. Tests replace
// them with recorders.
struct PortStopTools {
    QString lsof = QStringLiteral("lsof");
    QString ps = QStringLiteral("ps");
    QString kill = QStringLiteral("kill");
};

// Sends SIGTERM to every OpenClaw process listening on the gateway port and
// completes once the signals are sent. Throws UserError when a tool cannot be
// started; a tool that runs and fails is not an error.
QCoro::Task<> stopProcessesOnRuntimePort(PortStopTools tools = {});

// Whether some process listening on the gateway port is an OpenClaw runtime.
QCoro::Task<bool> isPortHeldByOpenClaw(PortStopTools tools = {});

// Whether the process `pid` is an OpenClaw runtime, from its command line.
QCoro::Task<bool> isOpenClawRuntimePid(QString pid, PortStopTools tools = {});

// The rule isOpenClawRuntimePid applies to the command `ps` printed.
bool isOpenClawRuntimeCommand(const QString& command);

} // namespace zanthe::runtime
