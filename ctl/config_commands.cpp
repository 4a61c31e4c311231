// Configuration and portable-runtime commands:
//   zanthectl prepare    file modes of the portable Node tools, plug-in host links
//   zanthectl sync       regenerate config/openclaw.json
//   zanthectl snapshot   what is configured, one "name: true|false" per line

#include "ctl_command.h"

#include "core/config/models/config_format_error.h"
#include "core/config/providers/config_providers.h"
#include "core/project/project_providers.h"
#include "core/runtime/services/plugin_host_links.h"
#include "core/runtime/services/runtime_permissions.h"

namespace zanthe::ctl {

namespace {

QString flagLine(const char* name, bool value) {
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(name), value ? QStringLiteral("true") : QStringLiteral("false"));
}

QCoro::Task<int> runPrepare(CtlInvocation invocation) {
    auto context = invocation.container->instance(project::projectContextServiceProvider);
    const project::ProjectPaths paths = co_await context->resolve();
    co_await runtime::ensurePortableRuntimePermissions(paths);
    co_await runtime::ensurePortablePluginHostLinks(paths);
    co_return 0;
}

QCoro::Task<int> runSync(CtlInvocation invocation) {
    auto repository = invocation.container->instance(config::configRepositoryProvider);
    printKeptCopies(co_await repository->syncRuntimeFiles());
    co_return 0;
}

QCoro::Task<int> printSnapshot(CtlInvocation invocation) {
    auto repository = invocation.container->instance(config::configRepositoryProvider);
    auto context = invocation.container->instance(project::projectContextServiceProvider);
    const project::ProjectPaths paths = co_await context->resolve();
    const config::AppConfigSnapshot snapshot = co_await repository->loadSnapshot();
    // All three are computed before anything is printed: a bad model.json fails
    // the command without half an answer, naming the file.
    const bool hasModel = config::readingDocument(paths.modelConfig(), [&] { return snapshot.hasModelConfig(); });
    const QString lines = flagLine("hasModelConfig", hasModel) + '\n'
        + flagLine("hasTelegramConfig", snapshot.hasTelegramConfig()) + '\n'
        + flagLine("hasFeishuConfig", snapshot.hasFeishuConfig());
    printOut(lines);
    co_return 0;
}

const CommandRegistration prepareCommand{"prepare", "set portable tool modes and create plug-in host links", &runPrepare};
const CommandRegistration syncCommand{"sync", "regenerate config/openclaw.json", &runSync};
const CommandRegistration snapshotCommand{"snapshot", "show which configuration is present", &printSnapshot};

} // namespace

} // namespace zanthe::ctl
