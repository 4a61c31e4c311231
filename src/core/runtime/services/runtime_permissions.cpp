/*
 * Makes the portable Node tools executable before the runtime starts. It runs the given chmod
 * program on each tool file found under the installation's root, one at a time and in order, and
 * stops at the first failure with a UserError.
 */
#include "core/runtime/services/runtime_permissions.h"

#include "core/errors/user_error.h"
#include "core/platform/process_runner.h"

#include <QFileInfo>

namespace zanthe::runtime {

QCoro::Task<> ensurePortableRuntimePermissions(project::ProjectPaths paths, QString chmodProgram) {
    // The root is made absolute first, so chmod receives full paths whatever the working directory
    // is.
    const project::ProjectPaths absolute(QFileInfo(paths.root()).absoluteFilePath());
    QStringList tools;
    tools << absolute.join({"node_mac", "bin", "node"}) << absolute.join({"node_mac", "bin", "npm"})
          << absolute.join({"node_mac", "bin", "npx"}) << absolute.join({"node_mac", "bin", "corepack"});
    for (const QString& tool : tools) {
        if (!QFileInfo::exists(tool)) {
            continue;
        }
        QStringList arguments;
        arguments << QStringLiteral("755") << tool;
        const platform::ProcessResult result = co_await platform::runProcess(chmodProgram, arguments);
        if (result.succeeded()) {
            continue;
        }
        // A tool that could not start has no output; its start error says why.
        const QString reason = result.started ? result.stderrText().trimmed() : result.errorText.trimmed();
        // When neither stderr nor the start error has any text, the message names only the path.
        throw UserError(reason.isEmpty() ? QStringLiteral("chmod failed for %1").arg(tool)
                                         : QStringLiteral("chmod failed for %1: %2").arg(tool, reason));
    }
}

} // namespace zanthe::runtime
