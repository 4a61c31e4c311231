/*
 * Resolves the project context and prints the installation root on standard output as the `root`
 * command, exiting 0 once the root has been printed.
 */
#include "ctl_command.h"

#include "core/project/project_providers.h"

namespace zanthe::ctl {

namespace {

QCoro::Task<int> printRoot(CtlInvocation invocation) {
    auto& context = invocation.container->read(project::projectContextServiceProvider);
    const project::ProjectPaths paths = co_await context.resolve();
    printOut(paths.root());
    co_return 0;
}

const CommandRegistration rootCommand{"root", "print the installation root", &printRoot};

} // namespace

} // namespace zanthe::ctl
