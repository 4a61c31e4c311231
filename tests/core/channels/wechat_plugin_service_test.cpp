/*
 * Tests the local plug-in service's status, install and enable operations against a
 * SubstituteInstallation. It records each runtime command and can be told, per plugins subcommand,
 * which exit code and output to give and whether to create the plug-in's marker file. Status is
 * read from three files: the marker under the state extensions folder gives installed, weixin.json
 * gives enabled and accounts.json gives connected. Install runs install, falls back to update when
 * install failed and left no marker, and runs enable. The marker decides whether the install
 * counts, not the exit codes of update and enable. The version picker and setEnabled are checked
 * on their own.
 */
#include "core/channels/services/local_wechat_plugin_service.h"

#include "core/config/services/file_config_repository.h"
#include "core/errors/user_error.h"
#include "fixtures/substitute_runtime.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace zanthe::channels {
namespace {

using testing::SubstituteInstallation;

const char* kMarker = "config/state/extensions/openclaw-weixin/openclaw.plugin.json";

class WechatPlugin : public ::testing::Test {
protected:
    WechatPlugin() {
        auto context = project::ProjectContextService::withRoot(installation_.root());
        service_ = std::make_unique<LocalWechatPluginService>(
            context, std::make_shared<config::FileConfigRepository>(context));
    }

    WechatPluginStatus status() { return testing::await(service_->detectStatus()); }

    // Only UserError is caught, so any other exception fails the test instead of producing a
    // message.
    QString installFailure() {
        try {
            testing::await(service_->installPlugin());
        } catch (const UserError& error) {
            return error.message();
        }
        return {};
    }

    // Every recorded call starts with plugins, so args[1] is the subcommand and the list reads
    // like install, enable.
    std::vector<std::string> commands() const {
        std::vector<std::string> result;
        for (const auto& call : installation_.calls()) {
            result.push_back(call["args"][1].get<std::string>());
        }
        return result;
    }

    SubstituteInstallation installation_;
    std::unique_ptr<LocalWechatPluginService> service_;
};

TEST_F(WechatPlugin, StatusComesFromTheThreeFiles) {
    // With no files at all nothing is installed, enabled or connected; the marker alone sets only
    // installed.
    EXPECT_EQ(status(), (WechatPluginStatus{false, false, false}));
    installation_.write(kMarker, "{}");
    EXPECT_EQ(status(), (WechatPluginStatus{true, false, false}));

    // enabled needs a JSON true under enabled in an object, and connected needs a non-empty array
    // of accounts. Strings, numbers, object maps, non-object documents, unparseable text and empty
    // files all read as false without making status fail.
    const struct {
        const char* weixin;
        const char* accounts;
        bool enabled;
        bool connected;
    } cases[] = {
        {R"({"enabled": true})", R"(["bot-1"])", true, true},
        {R"({"enabled": "true"})", R"([])", false, false},
        {R"({"enabled": 1})", R"({"bot-1": {}})", false, false},
        {R"([true])", R"(not json)", false, false},
        {R"({oops)", "", false, false},
    };
    for (const auto& row : cases) {
        installation_.write("config/weixin.json", row.weixin);
        installation_.write("config/state/openclaw-weixin/accounts.json", row.accounts);
        EXPECT_EQ(status(), (WechatPluginStatus{true, row.enabled, row.connected})) << row.weixin << row.accounts;
    }
}

TEST_F(WechatPlugin, InstallsThenEnablesAndLinksThePluginToTheRuntime) {
    testing::await(service_->installPlugin());
    // A clean install runs install and then enable, from the installation root with
    // OPENCLAW_STATE_DIR set to config/state. It links the runtime into the plug-in's node_modules
    // and leaves weixin.json unwritten.
    EXPECT_EQ(commands(), (std::vector<std::string>{"install", "enable"}));
    const auto calls = installation_.calls();
    EXPECT_EQ(calls[0]["args"], nlohmann::json({"plugins", "install", "@tencent-weixin/openclaw-weixin"}));
    EXPECT_EQ(calls[1]["args"], nlohmann::json({"plugins", "enable", "openclaw-weixin"}));
    EXPECT_EQ(QString::fromStdString(calls[0]["cwd"]), installation_.root());
    EXPECT_EQ(QString::fromStdString(calls[0]["env"]["OPENCLAW_STATE_DIR"]), installation_.path("config/state"));
    EXPECT_TRUE(status().installed);
    EXPECT_TRUE(QFileInfo(installation_.path("config/state/extensions/openclaw-weixin/node_modules/openclaw")).isSymLink());
    EXPECT_FALSE(installation_.exists("config/weixin.json"));
}

TEST_F(WechatPlugin, AFailedInstallThatLeftThePluginCountsAsInstalled) {
    // install exits 1 but its marker is still created, so no update runs before enable.
    installation_.setSwitches({{"plugins", {{"install", {{"exitCode", 1}, {"stderr", "already installed"}}}}}});
    testing::await(service_->installPlugin());
    EXPECT_EQ(commands(), (std::vector<std::string>{"install", "enable"}));
}

TEST_F(WechatPlugin, FallsBackToUpdateAndReportsAllOutputsWhenBothFail) {
    installation_.setSwitches({{"plugins",
                                {{"install", {{"exitCode", 1}, {"stdout", "install out"}, {"stderr", "install err"}, {"createMarker", false}}},
                                 {"update", {{"exitCode", 2}, {"stdout", "update out"}, {"stderr", "update err"}, {"createMarker", false}}}}}});
    // The message stacks the update's stderr and stdout above the install's, with the error output
    // first in each pair.
    EXPECT_EQ(installFailure(), "update err\nupdate out\ninstall err\ninstall out");
    EXPECT_EQ(commands(), (std::vector<std::string>{"install", "update"}));

    installation_.setSwitches({{"plugins",
                                {{"install", {{"exitCode", 1}, {"stdout", ""}, {"createMarker", false}}},
                                 {"update", {{"exitCode", 1}, {"stdout", " "}, {"createMarker", false}}}}}});
    EXPECT_EQ(installFailure(), "刷新状态");
}

// The substitute answers as the real runtime does: update exits 0 with "No install
// record" when the plug-in was never installed, enable exits 0 whatever happened. Only
// the plug-in's marker file tells success.
TEST_F(WechatPlugin, ExitCodesOfUpdateAndEnableDecideNothing) {
    // update is left unscripted, so it answers with the no-install-record text and exit 0. Without
    // a marker that still fails, with the update's output first and the install's empty stdout
    // left out.
    installation_.setSwitches({{"plugins", {{"install", {{"exitCode", 1}, {"stdout", ""}, {"stderr", "fetch failed"}, {"createMarker", false}}}}}});
    EXPECT_EQ(installFailure(), "No install record for \"openclaw-weixin\".\nfetch failed");
    EXPECT_EQ(commands(), (std::vector<std::string>{"install", "update"}));
    EXPECT_FALSE(installation_.exists("config/weixin.json"));

    // An install that says it succeeded but left no plug-in: enable still exits 0.
    installation_.setSwitches({{"plugins", {{"install", {{"createMarker", false}}}}}});
    EXPECT_EQ(installFailure(), "微信插件安装后未找到插件文件，请重试。");
    EXPECT_EQ(commands(), (std::vector<std::string>{"install", "update", "install", "enable"}));
    EXPECT_FALSE(status().installed);
}

TEST_F(WechatPlugin, AnUpdateFromAnEarlierInstallRecordIsFollowedByEnable) {
    testing::await(service_->installPlugin());
    // Removing the extensions folder drops the marker while the earlier install record stays, so
    // the failing install falls back to an update that brings the plug-in back, and enable
    // follows.
    QDir(installation_.path("config/state/extensions")).removeRecursively();
    installation_.setSwitches({{"plugins", {{"install", {{"exitCode", 1}, {"createMarker", false}}}}}});
    testing::await(service_->installPlugin());
    EXPECT_EQ(commands(), (std::vector<std::string>{"install", "enable", "install", "update", "enable"}));
    EXPECT_TRUE(status().installed);
}

TEST_F(WechatPlugin, AFailingEnableFailsTheInstallWithItsOutput) {
    // A failing enable is reported through its stderr.
    installation_.setSwitches({{"plugins", {{"enable", {{"exitCode", 1}, {"stdout", ""}, {"stderr", "plugin not found"}}}}}});
    EXPECT_EQ(installFailure(), "plugin not found");
    EXPECT_TRUE(status().installed);  // nothing is rolled back
}

TEST(WechatPluginVersion, TheNewestReleaseTheRuntimeAccepts) {
    // As the registry lists the plug-in: 2.4.x needs a newer runtime than 2026.4.20.
    const auto published = nlohmann::ordered_json::parse(R"([
        {"version": "2.1.1", "openclaw.install.minHostVersion": ">=2026.3.22"},
        {"version": "2.1.6", "openclaw.install.minHostVersion": ">=2026.3.22"},
        {"version": "2.1.3", "openclaw.install.minHostVersion": ">=2026.3.22"},
        {"version": "2.4.6", "openclaw.install.minHostVersion": ">=2026.5.12"},
        {"version": "2.4.9", "openclaw.install.minHostVersion": ">=2026.5.12"},
        {"version": "3.0.0-beta.1"},
        {"version": "9.9.9", "openclaw.install.minHostVersion": "^2026.1.1"},
        {"version": 7}, "2.9.9"])");
    // The highest plain version whose >= floor the host meets is picked, whatever the list order.
    // A prerelease, an entry with a caret range, a non-string version and a bare string are never
    // picked. For host 2026.4.20 the 2.4 floor of 2026.5.12 is too high, so 2.1.6 beats 2.1.1 and
    // 2.1.3. The prerelease host 2026.5.12-beta.2 still meets that floor, 2026.3.1 meets none, and
    // an empty host gives nothing.
    const struct {
        const char* host;
        std::optional<QString> expected;
    } cases[] = {
        {"2026.4.20", QStringLiteral("2.1.6")},
        {"2026.5.12", QStringLiteral("2.4.9")},
        {"2026.5.12-beta.2", QStringLiteral("2.4.9")},
        {"2026.3.1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(LocalWechatPluginService::pickCompatiblePluginVersion(published, row.host), row.expected) << row.host;
    }
    // One match comes as an object; no floor means any runtime.
    EXPECT_EQ(LocalWechatPluginService::pickCompatiblePluginVersion(nlohmann::ordered_json::parse(R"({"version": "1.0.0"})"),
                                                                    "2026.4.20"),
              QStringLiteral("1.0.0"));
    // A document that is neither an array nor an object gives no version.
    EXPECT_EQ(LocalWechatPluginService::pickCompatiblePluginVersion("oops", "2026.4.20"), std::nullopt);
}

TEST_F(WechatPlugin, WithoutNodeOrEntryScriptNothingIsRun) {
    const QString message = QStringLiteral("未找到项目自带的 Node 运行环境，暂时无法安装微信插件。");
    // A missing entry script or a missing node binary stops the install with the same message
    // before any command runs.
    QFile::remove(installation_.path("openclaw/openclaw.mjs"));
    EXPECT_EQ(installFailure(), message);
    installation_.installRuntime();
    QFile::remove(installation_.path("node_mac/bin/node"));
    EXPECT_EQ(installFailure(), message);
    EXPECT_TRUE(installation_.calls().empty());
}

TEST_F(WechatPlugin, SetEnabledWritesOnlyTheWechatDocument) {
    installation_.write(kMarker, "{}");
    installation_.write("config/state/openclaw-weixin/accounts.json", R"(["bot-1"])");
    // With a readable runtime config no copies are kept, and weixin.json is written with a
    // two-space indent and a trailing newline.
    EXPECT_TRUE(testing::await(service_->setEnabled(true)).isEmpty());
    EXPECT_EQ(installation_.read("config/weixin.json"), "{\n  \"enabled\": true\n}\n");
    EXPECT_TRUE(installation_.exists("config/openclaw.json"));
    // An unreadable runtime configuration is kept aside, and the caller hears where.
    installation_.write("config/openclaw.json", "not json");
    const config::KeptCopies kept = testing::await(service_->setEnabled(false));
    ASSERT_EQ(kept.size(), 1);
    // The kept copy's path is absolute; taken relative to the root, it reads back the original
    // text.
    EXPECT_EQ(installation_.read(QDir(installation_.root()).relativeFilePath(kept.front())), "not json");
    EXPECT_EQ(installation_.read("config/weixin.json"), "{\n  \"enabled\": false\n}\n");
    // enabled is now false while connected still comes from accounts.json, and setEnabled ran no
    // runtime command.
    EXPECT_EQ(status(), (WechatPluginStatus{true, false, true}));
    EXPECT_TRUE(installation_.calls().empty());
}

} // namespace
} // namespace zanthe::channels
