#include "core/models/services/model_auth_service.h"

#include "core/errors/user_error.h"
#include "core/models/catalog/model_catalog.h"
#include "core/platform/terminal_quoting.h"
#include "support/await.h"
#include "support/file_wait.h"
#include "support/temp_installation.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace zanthe::models {
namespace {

using testing::TempInstallation;

TEST(ModelAuthCommand, EachLoginKindHasItsArguments) {
    const struct {
        const char* provider;
        const char* choice;
        QStringList args;
    } cases[] = {
        {"openai", "openai-codex", {"models", "auth", "login", "--provider", "openai-codex"}},
        {"google", "google-gemini-cli", {"models", "auth", "login", "--provider", "google-gemini-cli"}},
        {"anthropic", "token", {"models", "auth", "setup-token", "--provider", "anthropic"}},
        {"copilot", "github-copilot", {"models", "auth", "login-github-copilot"}},
        {"openai", "openai-api-key", {}},
    };
    for (const auto& row : cases) {
        const AuthChoiceDef& choice = ModelCatalog::authChoiceById(row.provider, row.choice);
        EXPECT_EQ(LocalModelAuthService::buildCommandArgs(row.provider, choice), row.args) << row.choice;
    }
    AuthChoiceDef anthropic;
    anthropic.commandKind = "anthropic-setup-token";
    EXPECT_EQ(LocalModelAuthService::buildCommandArgs("someone-else", anthropic).last(), "anthropic");
    AuthChoiceDef bare;
    bare.commandKind = "models-auth-login";
    EXPECT_EQ(LocalModelAuthService::buildCommandArgs("qwen", bare).last(), "qwen");
}

class ModelAuth : public ::testing::Test {
protected:
    ModelAuth() : service_(project::ProjectContextService::withRoot(installation_.root())) {
        // A stand-in terminal that records its arguments instead of opening a window.
        terminal_ = installation_.write("bin/terminal",
                                        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$TERMINAL_RECORD\"\n");
        QFile::setPermissions(terminal_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("TERMINAL_RECORD", installation_.path("terminal.txt").toUtf8());
        qputenv("ZANTHE_TERMINAL", terminal_.toUtf8());
    }
    ~ModelAuth() override { qunsetenv("ZANTHE_TERMINAL"); }

    QString failure(const char* choice, const char* provider) {
        try {
            testing::await(service_.launchAuthFlow(choice, provider));
        } catch (const UserError& error) {
            return error.message();
        }
        return {};
    }

    TempInstallation installation_;
    LocalModelAuthService service_;
    QString terminal_;
};

TEST_F(ModelAuth, PreconditionsAreCheckedInOrder) {
    EXPECT_EQ(failure("openai-api-key", "openai"), "未找到可用的 Node 运行时。");
    installation_.write("node_mac/bin/node", "");
    EXPECT_EQ(failure("openai-api-key", "openai"), "未找到 openclaw.mjs，请先准备运行时。");
    installation_.write("openclaw/openclaw.mjs", "");
    EXPECT_EQ(failure("openai-api-key", "openai"), "当前认证方式不需要额外交互认证。");
    EXPECT_FALSE(installation_.exists("terminal.txt"));
}

TEST_F(ModelAuth, TheTerminalRunsTheLoginAtTheRootWithEveryWordQuoted) {
    installation_.write("node_mac/bin/node", "");
    installation_.write("openclaw/openclaw.mjs", "");
    testing::await(service_.launchAuthFlow("openai-codex", "openai"));
    const QString expected = platform::quotePosix(installation_.path("node_mac/bin/node")) + " " +
                             platform::quotePosix(installation_.path("openclaw/openclaw.mjs")) +
                             " 'models' 'auth' 'login' '--provider' 'openai-codex'";
    // The command line is the terminal's last argument: once it is in, all are.
    EXPECT_TRUE(testing::waitForFileContent(installation_.path("terminal.txt"),
                                            [&](const QString& text) { return text.contains(expected + '\n'); }, 10000));
    const QStringList arguments = QString::fromUtf8(installation_.read("terminal.txt")).split('\n');
    EXPECT_TRUE(arguments.contains(installation_.root()));
    EXPECT_TRUE(arguments.contains(expected)) << arguments.join(" | ").toStdString();
}

TEST(ModelAuthTerminalLine, SurvivesASingleQuoteInThePath) {
    EXPECT_EQ(LocalModelAuthService::terminalCommand("/Apps/O'Neil/node", {"/Apps/O'Neil/openclaw.mjs", "models"}),
              R"('/Apps/O'\''Neil/node' '/Apps/O'\''Neil/openclaw.mjs' 'models')");
}

} // namespace
} // namespace zanthe::models
