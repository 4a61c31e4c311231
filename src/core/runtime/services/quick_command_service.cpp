/*
 * Serves the fixed quick command table and turns a command's arguments into a shell line for the
 * current installation. buildCommandString and openCommandShell both resolve the project paths
 * first. _commandString then checks that Node and the runtime's entry script exist, makes both
 * paths relative to the root when they lie below it, and quotes every part. openCommandShell also
 * builds the runtime's process environment and hands the line and that environment to a terminal
 * opened at the root.
 */
#include "core/runtime/services/quick_command_service.h"

#include "core/errors/user_error.h"
#include "core/platform/desktop_launcher.h"
#include "core/platform/terminal_quoting.h"
#include "core/runtime/services/runtime_process_environment.h"

#include <QFileInfo>

namespace zanthe::runtime {

LocalQuickCommandService::LocalQuickCommandService(std::shared_ptr<project::ProjectContextService> projectContext)
    : projectContext_(std::move(projectContext)) {}

QList<QuickCommand> LocalQuickCommandService::commands() {
    return {
        {QStringLiteral("查看状态"), QStringLiteral("查看当前 OpenClaw 运行状态"), {QStringLiteral("status")}},
        {QStringLiteral("交互配置"), QStringLiteral("打开 OpenClaw 交互配置"), {QStringLiteral("config")}},
        // The runtime's command is `health`: no release has ever had `healthy`.
        {QStringLiteral("健康检查"), QStringLiteral("检查 Web UI 和服务健康状态"), {QStringLiteral("health")}},
        {QStringLiteral("诊断修复"), QStringLiteral("执行 OpenClaw 诊断"), {QStringLiteral("doctor")}},
        {QStringLiteral("启动 Gateway"),
         QStringLiteral("手动启动 Gateway，端口固定为 18789"),
         {QStringLiteral("gateway"), QStringLiteral("--port"), QStringLiteral("18789"), QStringLiteral("--verbose")}},
        {QStringLiteral("模型列表"), QStringLiteral("列出当前已注册模型"), {QStringLiteral("models"), QStringLiteral("list")}},
        {QStringLiteral("插件列表"), QStringLiteral("列出当前已安装插件"), {QStringLiteral("plugins"), QStringLiteral("list")}},
    };
}

QString LocalQuickCommandService::relativePath(const QString& root, const QString& target) {
    // The appended separator keeps a sibling such as /a/bc from counting as below /a/b. For root
    // /a/b, the target /a/b/node/bin/node gives node/bin/node. A target outside the root, or equal
    // to it, is returned unchanged.
    const QString prefix = root + QLatin1Char('/');
    return target.startsWith(prefix) ? target.mid(prefix.size()) : target;
}

QString LocalQuickCommandService::_requireNode(const project::ProjectPaths& paths) {
    const std::optional<QString> node = paths.nodeExecutable();
    // A missing Node is reported before a missing entry script, so when both are absent the user
    // sees the Node message.
    if (!node) {
        throw UserError(QStringLiteral("未找到可用的 Node 可执行文件"));
    }
    if (!QFileInfo(paths.openClawEntry()).isFile()) {
        throw UserError(QStringLiteral("未找到 OpenClaw 运行时，无法启动"));
    }
    return *node;
}

QString LocalQuickCommandService::_commandString(const project::ProjectPaths& paths, const QStringList& args) {
    const QString node = _requireNode(paths);
    QStringList parts;
    // These relative paths resolve only from the installation root, which is where
    // openCommandShell opens the terminal.
    parts << platform::quoteCommand(relativePath(paths.root(), node))
          << platform::quoteCommand(relativePath(paths.root(), paths.openClawEntry()));
    for (const QString& arg : args) {
        parts << platform::quoteCommand(arg);
    }
    return parts.join(QLatin1Char(' '));
}

QCoro::Task<QList<QuickCommand>> LocalQuickCommandService::listCommands() { co_return commands(); }

QCoro::Task<QString> LocalQuickCommandService::buildCommandString(QStringList args) {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    co_return _commandString(paths, args);
}

QCoro::Task<> LocalQuickCommandService::openCommandShell(QStringList args) {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const QString text = _commandString(paths, args);
    // The line shown stays short; the terminal acts on this installation through
    // the runtime's environment.
    const QProcessEnvironment environment = co_await buildRuntimeProcessEnvironment(paths);
    co_await platform::openTerminalPrefilled(paths.root(), text, environment);
}

} // namespace zanthe::runtime
