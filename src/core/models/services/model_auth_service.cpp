/*
 * Starts a provider's interactive OpenClaw login in a terminal. launchAuthFlow resolves the
 * project paths, checks that a Node executable and the entry script exist, and maps the auth
 * choice's command kind to login arguments. It then hands node, the absolute entry path and those
 * arguments to _launchInTerminal, which builds the runtime environment and a quoted shell line and
 * asks the platform to open a terminal running it.
 */
#include "core/models/services/model_auth_service.h"

#include "core/errors/user_error.h"
#include "core/models/catalog/model_catalog.h"
#include "core/models/catalog/provider_def.h"
#include "core/platform/desktop_launcher.h"
#include "core/platform/terminal_quoting.h"
#include "core/runtime/services/runtime_process_environment.h"

#include <QFileInfo>

namespace zanthe::models {

LocalModelAuthService::LocalModelAuthService(std::shared_ptr<project::ProjectContextService> projectContext)
    : projectContext_(std::move(projectContext)) {}

QStringList LocalModelAuthService::buildCommandArgs(const QString& providerId, const AuthChoiceDef& choice) {
    // A login choice passes its own auth provider, or the selected provider when the choice names
    // none.
    if (choice.commandKind == QLatin1String("models-auth-login")) {
        return {QStringLiteral("models"), QStringLiteral("auth"), QStringLiteral("login"), QStringLiteral("--provider"),
                choice.authProvider.isEmpty() ? providerId : choice.authProvider};
    }
    if (choice.commandKind == QLatin1String("anthropic-setup-token")) {
        return {QStringLiteral("models"), QStringLiteral("auth"), QStringLiteral("setup-token"),
                QStringLiteral("--provider"), QStringLiteral("anthropic")};
    }
    if (choice.commandKind == QLatin1String("github-copilot-login")) {
        return {QStringLiteral("models"), QStringLiteral("auth"), QStringLiteral("login-github-copilot")};
    }
    // Any other command kind yields no arguments, which launchAuthFlow turns into a refusal.
    return {};
}

QString LocalModelAuthService::terminalCommand(const QString& nodeExecutable, const QStringList& commandArgs) {
    QString command = platform::quotePosix(nodeExecutable);
    for (const QString& arg : commandArgs) {
        command += QLatin1Char(' ') + platform::quotePosix(arg);
    }
    return command;
}

QCoro::Task<AuthLaunchResult> LocalModelAuthService::launchAuthFlow(QString authChoiceId, QString providerId) {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const AuthChoiceDef choice = ModelCatalog::authChoiceById(providerId, authChoiceId);
    const std::optional<QString> node = paths.nodeExecutable();
    if (!node) {
        throw UserError(QStringLiteral("未找到可用的 Node 运行时。"));
    }
    if (!QFileInfo(paths.openClawEntry()).isFile()) {
        throw UserError(QStringLiteral("未找到 openclaw.mjs，请先准备运行时。"));
    }
    const QStringList loginArgs = buildCommandArgs(providerId, choice);
    if (loginArgs.isEmpty()) {
        throw UserError(QStringLiteral("当前认证方式不需要额外交互认证。"));
    }
    QStringList commandArgs;
    // The entry script goes first, as node's script argument, and is made absolute so it resolves
    // whatever folder the terminal starts in.
    commandArgs << QFileInfo(paths.openClawEntry()).absoluteFilePath() << loginArgs;
    co_return co_await _launchInTerminal(commandArgs, *node, paths);
}

QCoro::Task<AuthLaunchResult> LocalModelAuthService::_launchInTerminal(QStringList commandArgs, QString nodeExecutable,
                                                                       project::ProjectPaths paths) {
    const QProcessEnvironment environment = co_await runtime::buildRuntimeProcessEnvironment(paths);
    // Example: node at /x/node with arguments /r/openclaw.mjs, models, auth, login becomes one
    // line in which each of the five words is single-quoted.
    const QString command = terminalCommand(QFileInfo(nodeExecutable).absoluteFilePath(), commandArgs);
    co_await platform::openTerminalRunning(paths.root(), command, environment);
    co_return AuthLaunchResult{};
}

} // namespace zanthe::models
