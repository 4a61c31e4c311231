#include "core/runtime/services/quick_command_service.h"

#include "core/errors/user_error.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zanthe::runtime {
namespace {

using testing::TempInstallation;

class QuickCommands : public ::testing::Test {
protected:
    QuickCommands() : service_(project::ProjectContextService::withRoot(installation_.root())) {}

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

TEST_F(QuickCommands, WindowsLayoutNodeIsUsedWhenItIsTheOnlyOne) {
    installation_.write("node_windows/node.exe", "");
    installation_.write("openclaw/openclaw.mjs", "");
    EXPECT_EQ(testing::await(service_.buildCommandString({"status"})),
              R"("node_windows/node.exe" "openclaw/openclaw.mjs" "status")");
}

TEST_F(QuickCommands, NodeIsCheckedBeforeTheEntryScript) {
    EXPECT_EQ(failureOf(service_.buildCommandString({"status"})), "未找到可用的 Node 可执行文件");
    installation_.write("openclaw/openclaw.mjs", "");
    EXPECT_EQ(failureOf(service_.buildCommandString({"status"})), "未找到可用的 Node 可执行文件");
    QFile::remove(installation_.path("openclaw/openclaw.mjs"));
    installation_.write("node_mac/bin/node", "");
    EXPECT_EQ(failureOf(service_.buildCommandString({"status"})), "未找到 OpenClaw 运行时，无法启动");
}

TEST(QuickCommandRelativePath, StripsTheRootOnlyAsAWholeFolder) {
    EXPECT_EQ(LocalQuickCommandService::relativePath("/a/b", "/a/b/node_mac/bin/node"), "node_mac/bin/node");
    EXPECT_EQ(LocalQuickCommandService::relativePath("/a/b", "/a/bc/node"), "/a/bc/node");
    EXPECT_EQ(LocalQuickCommandService::relativePath("/a/b", "/elsewhere/node"), "/elsewhere/node");
}

} // namespace
} // namespace zanthe::runtime
