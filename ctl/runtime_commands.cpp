// Runtime control from the command line: status, start, stop, restart, open, the
// WeChat plug-in, the quick commands and provider logins.

#include "ctl_command.h"
#include "wechat_login_command.h"

#include "core/channels/providers/wechat_plugin_providers.h"
#include "core/errors/user_error.h"
#include "core/models/providers/model_auth_providers.h"
#include "core/runtime/providers/quick_command_providers.h"
#include "core/runtime/providers/runtime_providers.h"
#include "core/runtime/services/runtime_web_ui.h"

namespace zanthe::ctl {

namespace {

// Booleans are printed as the words true and false, so each status line reads as key: value.
QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Reads the runtime controller from the container on each call; every runtime command goes through
// it.
runtime::RuntimeController& controller(const CtlInvocation& invocation) {
    return invocation.container->read(runtime::runtimeControllerProvider);
}

// Prints one key: value line per field in a fixed order, and exits 0 whether or not the runtime is
// installed or running. A missing node executable prints an empty value.
QCoro::Task<int> printStatus(CtlInvocation invocation) {
    const runtime::RuntimeStatus status = co_await controller(invocation).readStatus();
    printOut(QStringLiteral("installed: ") + flag(status.installed));
    printOut(QStringLiteral("running: ") + flag(status.running));
    printOut(QStringLiteral("webUiReady: ") + flag(status.webUiReady));
    printOut(QStringLiteral("message: ") + status.message);
    printOut(QStringLiteral("version: ") + status.version);
    printOut(QStringLiteral("nodeAvailable: ") + flag(status.nodeAvailable));
    printOut(QStringLiteral("nodeExecutable: ") + status.nodeExecutable.value_or(QString()));
    co_return 0;
}

QCoro::Task<int> startRuntime(CtlInvocation invocation) {
    // The printed address is the constant kRuntimeWebUiUrl and is not reported by the start. The
    // kept copies that the start returns are listed after it.
    const config::KeptCopies kept = co_await controller(invocation).start();
    printOut(QStringLiteral("OpenClaw 运行中：") + QString::fromLatin1(runtime::kRuntimeWebUiUrl));
    printKeptCopies(kept);
    co_return 0;
}

QCoro::Task<int> stopRuntime(CtlInvocation invocation) {
    co_await controller(invocation).stop();
    printOut(QStringLiteral("已停止 OpenClaw"));
    co_return 0;
}

// Restart prints the same lines as start: the address, then any kept copies.
QCoro::Task<int> restartRuntime(CtlInvocation invocation) {
    const config::KeptCopies kept = co_await controller(invocation).restart();
    printOut(QStringLiteral("OpenClaw 运行中：") + QString::fromLatin1(runtime::kRuntimeWebUiUrl));
    printKeptCopies(kept);
    co_return 0;
}

// Prints nothing; the exit code is 0 once the controller's call returns.
QCoro::Task<int> openWebUi(CtlInvocation invocation) {
    co_await controller(invocation).openWebUi();
    co_return 0;
}

// Dispatches on the first word only, so extra words after status, install, enable or disable are
// ignored. Login passes the whole invocation to runWechatLogin, which accepts exactly one word. A
// missing or unknown action prints usage and exits 2.
QCoro::Task<int> wechat(CtlInvocation invocation) {
    const QString action = invocation.arguments.value(0);
    auto& service = invocation.container->read(channels::wechatPluginServiceProvider);
    if (action == QLatin1String("status")) {
        const channels::WechatPluginStatus status = co_await service.detectStatus();
        printOut(QStringLiteral("installed: ") + flag(status.installed));
        printOut(QStringLiteral("enabled: ") + flag(status.enabled));
        printOut(QStringLiteral("connected: ") + flag(status.connected));
    } else if (action == QLatin1String("install")) {
        // The callback prints each progress line as the installer reports it, before the final
        // confirmation.
        const config::KeptCopies kept =
            co_await service.installPlugin([](const QString& progress) { printOut(progress); });
        printOut(QStringLiteral("微信插件已安装并启用"));
        printKeptCopies(kept);
    } else if (action == QLatin1String("enable") || action == QLatin1String("disable")) {
        // Enable and disable share one call; the boolean is true only for enable.
        const config::KeptCopies kept = co_await service.setEnabled(action == QLatin1String("enable"));
        printOut(action == QLatin1String("enable") ? QStringLiteral("微信渠道已开启") : QStringLiteral("微信渠道已关闭"));
        printKeptCopies(kept);
    } else if (action == QLatin1String("login")) {
        // The login's own exit code is returned as is.
        co_return co_await runWechatLogin(std::move(invocation));
    } else {
        printErr(QStringLiteral("usage: zanthectl wechat status|install|enable|disable|login"));
        co_return 2;
    }
    co_return 0;
}

QCoro::Task<int> listCommands(CtlInvocation invocation) {
    auto& service = invocation.container->read(runtime::quickCommandServiceProvider);
    const QList<runtime::QuickCommand> commands = co_await service.listCommands();
    for (const runtime::QuickCommand& command : commands) {
        // Each command string is awaited in turn, so the lines keep the order that listCommands
        // returned.
        const QString line = co_await service.buildCommandString(command.args);
        printOut(command.title + QStringLiteral(": ") + line);
    }
    co_return 0;
}

QCoro::Task<int> login(CtlInvocation invocation) {
    // Takes one or two words; none, or more than two, prints usage and exits 2.
    if (invocation.arguments.isEmpty() || invocation.arguments.size() > 2) {
        printErr(QStringLiteral("usage: zanthectl login PROVIDER [CHOICE]"));
        co_return 2;
    }
    auto& service = invocation.container->read(models::modelAuthServiceProvider);
    // The choice is passed first and the provider second. With `login foo`, value(1) yields an
    // empty string, so the call becomes launchAuthFlow("", "foo").
    co_await service.launchAuthFlow(invocation.arguments.value(1), invocation.arguments.at(0));
    printOut(QStringLiteral("已在终端中打开登录命令"));
    co_return 0;
}

const CommandRegistration statusCommand{"status", "show the runtime's status", &printStatus};
const CommandRegistration startCommand{"start", "start OpenClaw and wait for its web UI", &startRuntime};
const CommandRegistration stopCommand{"stop", "stop OpenClaw", &stopRuntime};
const CommandRegistration restartCommand{"restart", "restart OpenClaw", &restartRuntime};
const CommandRegistration openCommand{"open", "open the web UI in the browser", &openWebUi};
const CommandRegistration wechatCommand{"wechat", "status|install|enable|disable|login: the WeChat channel", &wechat};
const CommandRegistration commandsCommand{"commands", "list the quick commands", &listCommands};
const CommandRegistration loginCommand{"login", "PROVIDER [CHOICE]: open a provider login in a terminal", &login};

} // namespace

} // namespace zanthe::ctl
