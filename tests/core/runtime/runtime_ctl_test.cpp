// zanthectl's runtime commands, run as separate processes.

#include "core/platform/process_runner.h"
#include "core/runtime/services/runtime_web_ui.h"
#include "fixtures/substitute_runtime.h"
#include "support/await.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace zanthe::runtime {
namespace {

using testing::SubstituteInstallation;

// Runs the built control binary as its own process with --root set to the installation folder, so
// every command acts on that folder. It awaits the process and returns its exit code and captured
// output.
platform::ProcessResult zanthectl(const SubstituteInstallation& installation, QStringList arguments) {
    QStringList words{"--root", installation.root()};
    words << arguments;
    return testing::await(platform::runProcess(ZANTHE_BINARY_DIR "/zanthectl", words));
}

TEST(RuntimeCtl, StartLeavesTheRuntimeRunningAndLoggingAfterZanthectlExits) {
    SubstituteInstallation installation;
    installation.writeUsableModel();
    // A 50 ms heartbeat for the gateway makes the runtime write to its log often, so the growth
    // check below sees new lines well inside its 5 s limit.
    installation.setSwitches({{"gateway", {{"heartbeatMs", 50}}}});

    const platform::ProcessResult started = zanthectl(installation, {"start"});
    ASSERT_EQ(started.exitCode, 0) << started.stderrText().toStdString();

    // Its output no longer has a reader in zanthectl, yet it keeps writing its log.
    const qsizetype before = installation.log().size();
    // Polls for up to 5 s until the log grows past the size taken after start returned, which
    // shows the runtime outlived the start command.
    QTRY_VERIFY_WITH_TIMEOUT(installation.log().size() > before, 5000);
    EXPECT_TRUE(testing::await(isRuntimeWebUiReady()));

    const platform::ProcessResult status = zanthectl(installation, {"status"});
    EXPECT_EQ(status.stdoutText(),
              "installed: true\nrunning: true\nwebUiReady: true\nmessage: OpenClaw 运行中，Web UI 可访问\n"
              "version: 2026.4.20-substitute\nnodeAvailable: true\nnodeExecutable: " +
                  installation.path("node_mac/bin/node") + "\n");

    const platform::ProcessResult stopped = zanthectl(installation, {"stop"});
    EXPECT_EQ(stopped.exitCode, 0) << stopped.stderrText().toStdString();
    EXPECT_FALSE(testing::await(isRuntimeWebUiReady()));
    // No EPIPE in the log means the runtime's writes never failed on the pipe left without a
    // reader when the starting process exited.
    EXPECT_FALSE(installation.log().contains("EPIPE"));
}

TEST(RuntimeCtl, FailuresPrintTheMessageAndExitWithOne) {
    SubstituteInstallation installation;
    // With the node executable removed, every command below fails early, each printing its own
    // message on stderr and exiting with 1.
    QFile::remove(installation.path("node_mac/bin/node"));
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{"start"}, "未找到可用的 Node 可执行文件\n"},
        {{"wechat", "install"}, "未找到项目自带的 Node 运行环境，暂时无法安装微信插件。\n"},
        {{"commands"}, "未找到可用的 Node 可执行文件\n"},
        {{"login", "openai", "openai-codex"}, "未找到可用的 Node 运行时。\n"},
    };
    for (const auto& row : cases) {
        const platform::ProcessResult result = zanthectl(installation, row.arguments);
        EXPECT_EQ(result.exitCode, 1) << row.arguments.join(' ').toStdString();
        EXPECT_EQ(result.stderrText(), row.message);
    }
    // An unknown wechat subcommand exits with 2, kept apart from the failures above, which exit
    // with 1.
    EXPECT_EQ(zanthectl(installation, {"wechat", "nonsense"}).exitCode, 2);
}

TEST(RuntimeCtl, WechatSwitchAndStatus) {
    SubstituteInstallation installation;
    EXPECT_EQ(zanthectl(installation, {"wechat", "enable"}).exitCode, 0);
    // Enabled but not installed: the switch and the install are tracked apart.
    EXPECT_EQ(zanthectl(installation, {"wechat", "status"}).stdoutText(),
              "installed: false\nenabled: true\nconnected: false\n");
    // The way the package is fetched is told as it goes.
    const platform::ProcessResult install = zanthectl(installation, {"wechat", "install"});
    EXPECT_EQ(install.exitCode, 0);
    EXPECT_EQ(install.stdoutText(), "正在通过 OpenClaw 安装微信插件...\n微信插件已安装并启用\n");
    // Disabling after the install keeps installed true and turns only enabled off.
    EXPECT_EQ(zanthectl(installation, {"wechat", "disable"}).exitCode, 0);
    EXPECT_EQ(zanthectl(installation, {"wechat", "status"}).stdoutText(),
              "installed: true\nenabled: false\nconnected: false\n");
}

} // namespace
} // namespace zanthe::runtime
