/*
 * Tests LocalQuickCommandService on a TempInstallation root: the fixed list of quick commands, the
 * command line built from the bundled Node and the entry script, the order of its errors when
 * either is missing, and the terminal it opens. buildCommandString resolves both files under the
 * root, makes them root-relative and quotes every part. openCommandShell launches the program
 * named by ZANTHE_TERMINAL with this installation's environment. The static relativePath helper is
 * also checked on its own.
 */
#include "core/runtime/services/quick_command_service.h"

#include "core/errors/user_error.h"
#include "support/file_wait.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zanthe::runtime {
namespace {

using testing::TempInstallation;

class QuickCommands : public ::testing::Test {
protected:
    // The service is built over a context rooted at the temporary installation, so every path it
    // resolves lies inside that folder.
    QuickCommands() : service_(project::ProjectContextService::withRoot(installation_.root())) {}

    // Returns the UserError message, or an empty string when the task succeeds, so a test can
    // compare the outcome with one EXPECT_EQ.
    QString failureOf(QCoro::Task<QString> task) {
        try {
            testing::await(std::move(task));
        } catch (const UserError& error) {
            return error.message();
        }
        return {};
    }

    TempInstallation installation_;
    LocalQuickCommandService service_;
};

// Besides the seven titles in order, the test pins the arguments of two entries: index 2 (the
// health check) and index 4 (the gateway start on port 18789).
TEST_F(QuickCommands, ListsTheSevenCommandsInOrder) {
    const QList<QuickCommand> commands = testing::await(service_.listCommands());
    ASSERT_EQ(commands.size(), 7);
    QStringList titles;
    for (const QuickCommand& command : commands) {
        titles << command.title;
    }
    EXPECT_EQ(titles, QStringList({"查看状态", "交互配置", "健康检查", "诊断修复", "启动 Gateway", "模型列表", "插件列表"}));
    // The runtime's health command is `health`.
    EXPECT_EQ(commands[2].args, QStringList({"health"}));
    EXPECT_EQ(commands[4].args, QStringList({"gateway", "--port", "18789", "--verbose"}));
}

// Every part is wrapped in double quotes, and an inner double quote is doubled: say "hi" becomes
// "say ""hi""".
TEST_F(QuickCommands, CommandTextUsesRootRelativePathsInDoubleQuotes) {
    installation_.write("node_mac/bin/node", "");
    installation_.write("openclaw/openclaw.mjs", "");
    EXPECT_EQ(testing::await(service_.buildCommandString({"status"})),
              R"("node_mac/bin/node" "openclaw/openclaw.mjs" "status")");
    EXPECT_EQ(testing::await(service_.buildCommandString({"gateway", "--port", "18789", "--verbose"})),
              R"("node_mac/bin/node" "openclaw/openclaw.mjs" "gateway" "--port" "18789" "--verbose")");
    EXPECT_EQ(testing::await(service_.buildCommandString({R"(say "hi")"})),
              R"("node_mac/bin/node" "openclaw/openclaw.mjs" "say ""hi""")");
}

// When only node_windows/node.exe exists, it is chosen, again relative to the root.
TEST_F(QuickCommands, WindowsLayoutNodeIsUsedWhenItIsTheOnlyOne) {
    installation_.write("node_windows/node.exe", "");
    installation_.write("openclaw/openclaw.mjs", "");
    EXPECT_EQ(testing::await(service_.buildCommandString({"status"})),
              R"("node_windows/node.exe" "openclaw/openclaw.mjs" "status")");
}

// Node is checked first. With nothing present, or with only the entry script, the Node error comes
// back. The entry-script error appears only once a node_mac Node exists.
TEST_F(QuickCommands, NodeIsCheckedBeforeTheEntryScript) {
    EXPECT_EQ(failureOf(service_.buildCommandString({"status"})), "未找到可用的 Node 可执行文件");
    installation_.write("openclaw/openclaw.mjs", "");
    EXPECT_EQ(failureOf(service_.buildCommandString({"status"})), "未找到可用的 Node 可执行文件");
    QFile::remove(installation_.path("openclaw/openclaw.mjs"));
    installation_.write("node_mac/bin/node", "");
    EXPECT_EQ(failureOf(service_.buildCommandString({"status"})), "未找到 OpenClaw 运行时，无法启动");
}

// Covers the environment the terminal receives: the enabled model's api_key is exported as a
// provider key variable, the config path is given under two variable names, and an inherited
// OPENCLAW_OAUTH_DIR is removed.
TEST_F(QuickCommands, TheTerminalActsOnThisInstallation) {
    installation_.write("node_mac/bin/node", "");
    installation_.write("openclaw/openclaw.mjs", "");
    installation_.write("config/model.json", R"({"models": [{"provider": "anthropic", "auth_choice": "apiKey",)"
                                             R"( "model": "claude", "api_key": "sk-ant", "enabled": true}]})");
    // A terminal that records its environment and its arguments.
    const QString record = installation_.path("terminal-record");
    // The script writes env and its arguments to a .tmp file and then renames it, so
    // waitForFileContent never reads a half-written record.
    const QString terminal = installation_.write(
        "fake-terminal", "#!/bin/sh\nenv > \"$ZANTHE_RECORD.tmp\"; printf '%s\\n' \"$@\" >> \"$ZANTHE_RECORD.tmp\"; "
                         "mv \"$ZANTHE_RECORD.tmp\" \"$ZANTHE_RECORD\"\n");
    QFile::setPermissions(terminal, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("ZANTHE_TERMINAL", terminal.toUtf8());
    qputenv("ZANTHE_RECORD", record.toUtf8());
    qputenv("OPENCLAW_OAUTH_DIR", "/elsewhere/oauth");
    // ZANTHE_TERMINAL and OPENCLAW_OAUTH_DIR are set only for this call and cleared right after
    // it, so later tests do not inherit them.
    testing::await(service_.openCommandShell({"status"}));
    qunsetenv("ZANTHE_TERMINAL");
    qunsetenv("OPENCLAW_OAUTH_DIR");

    // The detached terminal writes the record when it runs, whole (it moves it in place).
    ASSERT_TRUE(testing::waitForFileContent(record, [](const QString& t) { return !t.isEmpty(); }, 10000));
    const QString text = testing::readTextFile(record);
    const QStringList lines = text.split('\n');
    // Any missing variable prints the whole record to help diagnose the failure.
    EXPECT_TRUE(lines.contains("OPENCLAW_HOME=" + installation_.root())) << text.toStdString();
    EXPECT_TRUE(lines.contains("OPENCLAW_CONFIG=" + installation_.path("config/openclaw.json")));
    EXPECT_TRUE(lines.contains("OPENCLAW_CONFIG_PATH=" + installation_.path("config/openclaw.json")));
    EXPECT_TRUE(lines.contains("ANTHROPIC_API_KEY=sk-ant"));
    EXPECT_FALSE(text.contains("OPENCLAW_OAUTH_DIR"));
    // The line typed in stays the short one.
    EXPECT_TRUE(lines.contains(R"("node_mac/bin/node" "openclaw/openclaw.mjs" "status")"));
}

// The root is stripped only when a separator follows it: /a/bc is not under /a/b, and a path
// outside the root comes back unchanged.
TEST(QuickCommandRelativePath, StripsTheRootOnlyAsAWholeFolder) {
    EXPECT_EQ(LocalQuickCommandService::relativePath("/a/b", "/a/b/node_mac/bin/node"), "node_mac/bin/node");
    EXPECT_EQ(LocalQuickCommandService::relativePath("/a/b", "/a/bc/node"), "/a/bc/node");
    EXPECT_EQ(LocalQuickCommandService::relativePath("/a/b", "/elsewhere/node"), "/elsewhere/node");
}

} // namespace
} // namespace zanthe::runtime
