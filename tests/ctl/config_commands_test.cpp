/*
 * Runs zanthectl's config commands (sync, snapshot, prepare and root) in temporary installations
 * through the shared runZanthectl helper. The tests check output, exit codes and the files that
 * result. A failure must exit with 1, leave standard output empty and print a readable message
 * without the JSON library's exception text.
 */
#include "core/json/json_document.h"
#include "support/ctl_run.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

using zanthe::json::Json;
using zanthe::testing::TempInstallation;

namespace {

using zanthe::testing::CtlRun;

// Runs one command for the installation's root.
CtlRun zanthectl(const TempInstallation& inst, const QString& command) {
    return zanthe::testing::runZanthectl(inst.root(), {command});
}

} // namespace

TEST(ZanthectlConfig, SyncRegeneratesTheRuntimeConfig) {
    TempInstallation inst;
    // Only the Telegram settings exist. sync still writes openclaw.json with a loopback gateway
    // and copies the token to channels.telegram.botToken.
    inst.write("config/telegram.json", R"({"enabled": true, "bot_token": "1:t"})");
    const CtlRun run = zanthectl(inst, "sync");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    const Json written = Json::parse(inst.read("config/openclaw.json").toStdString());
    EXPECT_EQ(written["gateway"]["bind"], "loopback");
    EXPECT_EQ(written["channels"]["telegram"]["botToken"], "1:t");
}

TEST(ZanthectlConfig, SnapshotPrintsOneFlagPerLine) {
    TempInstallation inst;
    CtlRun run = zanthectl(inst, "snapshot");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One line per flag; each is false in an empty installation.
    EXPECT_EQ(run.out, "hasModelConfig: false\nhasTelegramConfig: false\nhasFeishuConfig: false\n");

    // A models entry is enough for hasModelConfig even with an empty primary_model, and a lone
    // app_id makes Feishu count as configured.
    inst.write("config/model.json", R"({"primary_model": "", "models": [{"provider": "openai", "model": "gpt-4o"}]})");
    inst.write("config/feishu.json", R"({"app_id": "cli"})");
    run = zanthectl(inst, "snapshot");
    EXPECT_EQ(run.out, "hasModelConfig: true\nhasTelegramConfig: false\nhasFeishuConfig: true\n");
}

TEST(ZanthectlConfig, FailuresPrintTheMessageOnStandardError) {
    // Each row writes content to a file, runs a command and expects a fragment of the error. In
    // the rows with "a file", a regular file takes a path that must become a folder (config,
    // node_modules).
    const struct {
        const char* command;
        const char* file;
        const char* content;
        const char* expected;
    } cases[] = {
        {"sync", "config/model.json", "{\"models\": ", "不是有效的 JSON"},
        {"snapshot", "config/model.json", "{\"models\": [{\"model\": 5}]}", "model"},
        {"sync", "config/weixin.json", "{\"enabled\": \"yes\"}", "enabled"},
        {"sync", "config", "a file", "无法创建文件夹"},
        {"prepare", "config/state/extensions/openclaw-weixin/node_modules", "a file", "无法创建文件夹"},
    };
    // Every case gets a fresh installation that already has the openclaw folder.
    for (const auto& c : cases) {
        TempInstallation inst;
        QDir().mkpath(inst.path("openclaw"));
        inst.write(c.file, c.content);
        const CtlRun run = zanthectl(inst, c.command);
        EXPECT_EQ(run.exitCode, 1) << c.command << " " << c.file;
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.expected))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("json.exception")) << run.err.toStdString();
    }
}

TEST(ZanthectlConfig, PrepareSetsModesAndLinksThePlugin) {
    TempInstallation inst;
    inst.write("node_mac/bin/node", "");
    QDir().mkpath(inst.path("openclaw"));
    QDir().mkpath(inst.path("config/state/extensions/openclaw-weixin"));
    const CtlRun run = zanthectl(inst, "prepare");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Checks the permission bits directly: node must be 0755 after prepare, and the plugin's
    // node_modules/openclaw must be a symlink.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(inst.path("node_mac/bin/node")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u);
    EXPECT_TRUE(QFileInfo(inst.path("config/state/extensions/openclaw-weixin/node_modules/openclaw")).isSymLink());
}

TEST(ZanthectlConfig, AnEmptyRootIsRefusedAndARelativeOneMadeAbsolute) {
    QProcess process;
    // An empty root is a usage error (exit 2) and must not lead to writes at the file system root.
    process.start(QStringLiteral(ZANTHE_BINARY_DIR "/zanthectl"), {"--root", "", "sync"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_FALSE(QFileInfo::exists("/config/openclaw.json"));

    TempInstallation inst;
    process.setWorkingDirectory(inst.root());
    // A relative root is resolved against the working directory, and the root command prints the
    // absolute path.
    process.start(QStringLiteral(ZANTHE_BINARY_DIR "/zanthectl"), {"--root", ".", "root"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), inst.root() + "\n");
}
