#pragma once

#include "core/config/models/model_config.h"
#include "core/project/project_paths.h"

#include <QList>
#include <QPair>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// The environment of every OpenClaw process Zanthe starts itself, and the runtime's
// version.
namespace zanthe::runtime {

// The port of the gateway and its web UI.
inline constexpr quint16 kRuntimeGatewayPort = 18789;

// Zanthe's own environment with OPENCLAW_HOME, OPENCLAW_STATE_DIR,
// OPENCLAW_CONFIG_PATH and OPENCLAW_CONFIG set for the installation, an inherited
// OPENCLAW_OAUTH_DIR removed (it would move the runtime's pairing folder away from
// the installation), each enabled model's API key under its auth choice's variable
// name, and the portable Node's folders in front of the search path. The keys
// travel in the environment only, never on a command line. A model.json that
// cannot be read contributes no keys.
QCoro::Task<QProcessEnvironment> buildRuntimeProcessEnvironment(project::ProjectPaths paths);

// The synchronous core of buildRuntimeProcessEnvironment, from a given environment
// and model configuration.
QProcessEnvironment runtimeProcessEnvironment(const project::ProjectPaths& paths, QProcessEnvironment inherited,
                                              const config::ModelConfig& models = {});

// Each enabled model's API key (trimmed, non-empty) under its auth choice's
// environment variable name, in model order; the first model with a given
// variable wins.
QList<QPair<QString, QString>> modelKeyVariables(const config::ModelConfig& models);

// `PATH` when the environment holds it, else `Path` when it holds that, else `PATH`.
QString resolvePathEnvironmentKey(const QProcessEnvironment& environment);

// Puts the portable Node's folder (and npm's beside it) in front of the search path,
// each folder once.
void prependPortableNodePaths(QProcessEnvironment& environment, const project::ProjectPaths& paths);

// The `version` of a package description as text, or empty for a missing file,
// invalid JSON, a top level that is not an object, or no version.
QCoro::Task<QString> readOpenClawVersion(QString packageJsonPath);

} // namespace zanthe::runtime
