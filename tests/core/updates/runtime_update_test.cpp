/*
 * Tests the update service for the runtime and the launcher against a local server serving archive
 * fixtures, each case on its own UpdateFixture installation. A runtime install downloads, checks
 * the SHA-256 when one is given, unpacks into a staging folder and backs up the current runtime as
 * the rollback set. It then replaces the runtime and the plug-in and removes staging, reporting
 * each step through the recorder. Refused archives, failed downloads and a still-running runtime
 * must leave the tree unchanged as snapshotTree sees it. Launcher updates do the same for the
 * bundle found from the executable and end by starting it again.
 */
#include "support/await.h"
#include "update_fixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zanthe;
using zanthe::testing::FakeUpdateServer;
using zanthe::testing::snapshotTree;
using zanthe::testing::UpdateFixture;

namespace {

// Awaits the task and returns describeError's text for any std::exception. If nothing throws, it
// returns "(no failure)", so a comparison with an expected message fails readably.
QString failureOf(QCoro::Task<> task) {
    try {
        zanthe::testing::await(std::move(task));
    } catch (const std::exception& error) {
        return describeError(error);
    }
    return QStringLiteral("(no failure)");
}

} // namespace

TEST(RuntimeUpdate, InstallsFromTheTopAndKeepsARollbackSetWithLinksAsLinks) {
    UpdateFixture fixture;
    fixture.installRuntime();
    // Snapshot of the installed runtime, compared later with the rollback set and with the runtime
    // after rollback.
    const auto before = snapshotTree(fixture.inst.path("openclaw"));
    const QString url = fixture.serveArchive("runtime_top.zip");
    auto service = fixture.service();
    // An empty checksum still installs, so an empty string means no checksum check.
    zanthe::testing::await(service->downloadAndInstallRuntime(url, "", fixture.recorder()));

    EXPECT_EQ(zanthe::testing::await(service->readLocalRuntimeVersion()), "2.0.0");
    // The executable bit and the symbolic link from the archive survive unpacking.
    EXPECT_TRUE(QFileInfo(fixture.inst.path("openclaw/bin/tool")).isExecutable());
    EXPECT_EQ(QFileInfo(fixture.inst.path("openclaw/current")).symLinkTarget(), fixture.inst.path("openclaw/package.json"));
    EXPECT_EQ(fixture.inst.read("config/state/extensions/openclaw-weixin/openclaw.plugin.json"), "{\"version\": \"2.0.0\"}\n");
    // The rollback set is the old runtime as it was, its link to a folder outside
    // still a link (not a copy of what it points to).
    EXPECT_EQ(snapshotTree(fixture.inst.path("update_backups/runtime/openclaw")), before);
    EXPECT_TRUE(zanthe::testing::await(service->hasRuntimeRollback()));
    EXPECT_FALSE(fixture.inst.exists(".update_temp"));
    // The file behind the old runtime's outside link is untouched, so neither the backup nor the
    // replacement wrote through the link.
    EXPECT_EQ(fixture.inst.read("outside/precious.txt"), "keep");

    QStringList steps = fixture.progress;
    // The number of download lines depends on how the data arrives, so they are dropped before
    // comparing the fixed steps.
    steps.removeIf([](const QString& line) { return line.startsWith("正在下载："); });
    EXPECT_EQ(steps, QStringList({"正在解压更新包...", "正在备份当前版本...", "正在替换运行时...", "正在更新微信插件...",
                                  "正在清理临时文件..."}));
    ASSERT_FALSE(fixture.progress.isEmpty());
    EXPECT_TRUE(fixture.progress.first().startsWith("正在下载："));
    // The line just before unpacking is the last download line and must report 100%.
    EXPECT_TRUE(fixture.progress.at(fixture.progress.indexOf("正在解压更新包...") - 1).endsWith("(100%)"));

    // Rolled back: the old runtime and plug-in, and the set is used up.
    fixture.progress.clear();
    zanthe::testing::await(service->rollbackRuntime(fixture.recorder()));
    EXPECT_EQ(snapshotTree(fixture.inst.path("openclaw")), before);
    EXPECT_EQ(fixture.inst.read("config/state/extensions/openclaw-weixin/openclaw.plugin.json"), R"({"version": "1"})");
    // Rollback reports only the replace, plug-in and cleanup steps, since nothing is downloaded,
    // unpacked or backed up.
    EXPECT_EQ(fixture.progress, QStringList({"正在替换运行时...", "正在更新微信插件...", "正在清理临时文件..."}));
    EXPECT_FALSE(zanthe::testing::await(service->hasRuntimeRollback()));
    // A second rollback finds no set and fails with the no-backup message.
    EXPECT_EQ(failureOf(service->rollbackRuntime({})), "没有找到可回滚的备份。");
}

TEST(RuntimeUpdate, InstallsFromOneEnclosingFolderBesideMacMetadata) {
    UpdateFixture fixture;
    fixture.installRuntime();
    auto service = fixture.service();
    // The content sits inside one folder next to a metadata folder, yet the install still finds
    // it, and no "._" file reaches the runtime.
    zanthe::testing::await(service->downloadAndInstallRuntime(fixture.serveArchive("runtime_nested.zip"), "", {}));
    EXPECT_EQ(zanthe::testing::await(service->readLocalRuntimeVersion()), "2.0.0");
    EXPECT_FALSE(fixture.inst.exists("openclaw/._openclaw.mjs"));
}

TEST(RuntimeUpdate, PluginOnlyArchiveLeavesTheRuntime) {
    UpdateFixture fixture;
    fixture.installRuntime();
    const auto runtime = snapshotTree(fixture.inst.path("openclaw"));
    auto service = fixture.service();
    // A plug-in-only archive updates the plug-in, leaves the runtime as it was, and still records
    // a rollback set.
    zanthe::testing::await(service->downloadAndInstallRuntime(fixture.serveArchive("runtime_plugin_only.zip"), "", {}));
    EXPECT_EQ(snapshotTree(fixture.inst.path("openclaw")), runtime);
    EXPECT_EQ(fixture.inst.read("config/state/extensions/openclaw-weixin/openclaw.plugin.json"), "{\"version\": \"3.0.0\"}\n");
    EXPECT_TRUE(zanthe::testing::await(service->hasRuntimeRollback()));
}

TEST(RuntimeUpdate, FirstInstallLeavesNoRollback) {
    UpdateFixture fixture;
    auto service = fixture.service();
    // With no runtime installed beforehand, there is nothing to back up, so no rollback is
    // offered.
    zanthe::testing::await(service->downloadAndInstallRuntime(fixture.serveArchive("runtime_top.zip"), "", {}));
    EXPECT_EQ(zanthe::testing::await(service->readLocalRuntimeVersion()), "2.0.0");
    EXPECT_FALSE(zanthe::testing::await(service->hasRuntimeRollback()));
}

TEST(RuntimeUpdate, MatchingChecksumInstalls) {
    UpdateFixture fixture;
    fixture.installRuntime();
    const QByteArray archive = zanthe::testing::archiveBytes("runtime_top.zip");
    fixture.server.serve("/r.zip", 200, archive);
    // The digest is sent in upper-case hex and still matches.
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()).toUpper();
    zanthe::testing::await(fixture.service()->downloadAndInstallRuntime(fixture.server.url("/r.zip"), sha, {}));
    EXPECT_EQ(zanthe::testing::await(fixture.service()->readLocalRuntimeVersion()), "2.0.0");
}

struct RefusedUpdate {
    const char* name;
    const char* archive;  // served at /a.zip; empty: the reply below
    FakeUpdateServer::Reply reply;
    const char* sha256;
    const char* message;  // the start of the failure's text
};

// Lets gtest show only the case name when it prints a parameter.
void PrintTo(const RefusedUpdate& c, std::ostream* out) { *out << c.name; }

class RefusedRuntimeUpdates : public ::testing::TestWithParam<RefusedUpdate> {};

// Every refused update leaves the runtime, the plug-in and the previous rollback set
// byte for byte as they were, and no staging folder.
TEST_P(RefusedRuntimeUpdates, LeaveTheInstallationAsItWas) {
    UpdateFixture fixture;
    fixture.installRuntime();
    // A previous rollback set with known content, so the snapshot check also proves that a refused
    // update kept it.
    fixture.inst.write("update_backups/runtime/openclaw/openclaw.mjs", "previous set");
    const auto before = snapshotTree(fixture.inst.root());
    const RefusedUpdate& c = GetParam();
    // An empty archive name means the configured reply is served instead of an archive fixture.
    if (*c.archive) {
        fixture.server.serve("/a.zip", 200, zanthe::testing::archiveBytes(c.archive));
    } else {
        fixture.server.serve("/a.zip", c.reply);
    }
    const QString failure = failureOf(fixture.service()->downloadAndInstallRuntime(
        fixture.server.url("/a.zip"), QString::fromLatin1(c.sha256), {}));
    EXPECT_TRUE(failure.startsWith(QString::fromUtf8(c.message))) << failure.toStdString();
    EXPECT_EQ(snapshotTree(fixture.inst.root()), before);
    // The absolute-path and parent-step archives name files outside the installation; neither file
    // may exist after the refusal.
    EXPECT_FALSE(QFileInfo::exists("/tmp/zanthe-absolute-entry.txt"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(fixture.inst.root()).absolutePath() + "/escaped.txt"));
}

// Messages are matched as prefixes because some failures add details, such as unzip's exit code.
// The lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRuntimeUpdates,
    ::testing::Values(
        RefusedUpdate{"NotFound", "", {404, "gone"}, "", "Download failed: HTTP 404"},
        RefusedUpdate{"Stalled", "", {200, QByteArray(4096, 'x'), FakeUpdateServer::Mode::stallBody}, "",
                      "下载超时"},
        RefusedUpdate{"WrongChecksum", "runtime_top.zip", {}, "00ff", "更新包校验失败"},
        RefusedUpdate{"Corrupt", "runtime_corrupt.zip", {}, "", "unzip failed (exit "},
        RefusedUpdate{"ParentSteps", "runtime_dotdot.zip", {}, "", "更新包包含不安全的路径：openclaw/../../escaped.txt"},
        RefusedUpdate{"AbsolutePath", "runtime_absolute.zip", {}, "", "更新包包含不安全的路径：/tmp/"},
        RefusedUpdate{"RuntimeIsALink", "runtime_link.zip", {}, "", "更新包中的 openclaw 不是普通文件夹。"},
        // Writing through a link the archive itself made: unzip refuses to descend
        // into the link, or to put it over the folder it already filled.
        RefusedUpdate{"FileThroughItsOwnLink", "runtime_link_then_file.zip", {}, "", "unzip failed (exit "},
        RefusedUpdate{"LinkOverItsOwnFolder", "runtime_file_then_link.zip", {}, "", "unzip failed (exit "},
        RefusedUpdate{"IncompleteRuntime", "runtime_incomplete.zip", {}, "", "更新包中的运行时不完整"},
        RefusedUpdate{"NothingToInstall", "runtime_nothing.zip", {}, "", "更新包中未找到运行时或微信插件。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RuntimeUpdate, ARunningRuntimeStopsTheReplacement) {
    UpdateFixture fixture;
    fixture.installRuntime();
    const auto runtime = snapshotTree(fixture.inst.path("openclaw"));
    const auto plugin = snapshotTree(fixture.inst.path("config/state/extensions/openclaw-weixin"));
    // The failure text equals this value, so the running check supplies the reason and stops the
    // update before anything is replaced.
    fixture.runtimeStillRunning = "OpenClaw 仍在运行";
    auto service = fixture.service();
    EXPECT_EQ(failureOf(service->downloadAndInstallRuntime(fixture.serveArchive("runtime_top.zip"), "", {})),
              "OpenClaw 仍在运行");
    EXPECT_EQ(snapshotTree(fixture.inst.path("openclaw")), runtime);
    EXPECT_EQ(snapshotTree(fixture.inst.path("config/state/extensions/openclaw-weixin")), plugin);
    EXPECT_FALSE(fixture.inst.exists(".update_temp"));
    // The rollback, too.
    EXPECT_EQ(failureOf(service->rollbackRuntime({})), "OpenClaw 仍在运行");
    EXPECT_EQ(snapshotTree(fixture.inst.path("openclaw")), runtime);
}

TEST(RuntimeUpdate, OnlyACompleteSetIsARollbackPoint) {
    UpdateFixture fixture;
    fixture.installRuntime();
    auto service = fixture.service();
    // An interrupted backup, and a set without the runtime's entry script.
    fixture.inst.write("update_backups/runtime.partial/openclaw/openclaw.mjs", "interrupted");
    // A set without openclaw.mjs and a runtime.partial folder are both ignored as rollback points.
    fixture.inst.write("update_backups/runtime/openclaw/package.json", "{}");
    EXPECT_FALSE(zanthe::testing::await(service->hasRuntimeRollback()));
    EXPECT_EQ(failureOf(service->rollbackRuntime({})), "没有找到可回滚的备份。");
    // The entry script still holds its old content, so the refused rollback touched nothing.
    EXPECT_EQ(fixture.inst.read("openclaw/openclaw.mjs"), "old entry");
}

TEST(RuntimeUpdate, ALeftoverStagingFolderIsReplaced) {
    UpdateFixture fixture;
    fixture.inst.write(".update_temp/content/openclaw/openclaw.mjs", "stale");
    // The archive holds only the plug-in; no runtime folder appears afterwards, so the stale
    // staging content was not installed, and the staging folder is removed.
    zanthe::testing::await(fixture.service()->downloadAndInstallRuntime(fixture.serveArchive("runtime_plugin_only.zip"), "", {}));
    EXPECT_FALSE(fixture.inst.exists("openclaw"));
    EXPECT_FALSE(fixture.inst.exists(".update_temp"));
}

TEST(RuntimeUpdate, NoLengthMeansNoDownloadProgress) {
    UpdateFixture fixture;
    fixture.server.serve("/a.zip", {200, zanthe::testing::archiveBytes("runtime_top.zip"), FakeUpdateServer::Mode::noLength});
    zanthe::testing::await(fixture.service()->downloadAndInstallRuntime(fixture.server.url("/a.zip"), "", fixture.recorder()));
    // Without a known length the download reports no progress, so the first line is the unpack
    // step.
    EXPECT_EQ(fixture.progress.first(), "正在解压更新包...");
}

TEST(RuntimeUpdate, ProgressTextForm) {
    // 1572864 bytes is 1.50 MB of 31457280 = 30.00 MB, and 1.5 / 30 is 5%. Ten bytes show as 0.00
    // MB, and 10 of 10 is 100%.
    EXPECT_EQ(updates::downloadProgressText(1572864, 31457280), "正在下载：1.50 / 30.00 MB (5%)");
    EXPECT_EQ(updates::downloadProgressText(10, 10), "正在下载：0.00 / 0.00 MB (100%)");
}

// ---- launcher ----

TEST(LauncherUpdate, ReplacesTheBundleKeepsTheOldOneAndRestarts) {
    // Both the top-level and the nested launcher archive go through the same install and rollback.
    for (const char* archive : {"launcher_top.zip", "launcher_nested.zip"}) {
        SCOPED_TRACE(archive);
        UpdateFixture fixture;
        const auto before = snapshotTree(fixture.bundle);
        auto service = fixture.service();
        EXPECT_FALSE(zanthe::testing::await(service->hasLauncherRollback()));
        zanthe::testing::await(service->downloadAndInstallLauncher(fixture.serveArchive(archive), "", fixture.recorder()));
        EXPECT_EQ(fixture.inst.read("Applications/Zanthe.app/Contents/Info.plist"), "<plist>2.0.0</plist>\n");
        EXPECT_EQ(snapshotTree(fixture.inst.path("update_backups/launcher/Zanthe.app")), before);
        EXPECT_TRUE(zanthe::testing::await(service->hasLauncherRollback()));
        // After the install the executable is started once and the process exits with 0.
        EXPECT_EQ(fixture.started, QStringList({fixture.executable}));
        EXPECT_EQ(fixture.exits, QList<int>({0}));
        EXPECT_FALSE(fixture.inst.exists(".update_temp_launcher"));
        // Neither the launcher staging folder nor the bundle's ".previous" sibling remains.
        EXPECT_FALSE(fixture.inst.exists("Applications/.Zanthe.app.previous"));
        QStringList steps = fixture.progress;
        steps.removeIf([](const QString& line) { return line.startsWith("正在下载："); });
        EXPECT_EQ(steps, QStringList({"正在解压更新包...", "正在备份当前版本...", "正在替换应用文件...",
                                      "正在清理临时文件...", "正在重启应用..."}));

        fixture.started.clear();
        fixture.progress.clear();
        zanthe::testing::await(service->rollbackLauncher(fixture.recorder()));
        EXPECT_EQ(snapshotTree(fixture.bundle), before);
        // After rollback the restart goes through "open -n" on the bundle, not the executable.
        EXPECT_EQ(fixture.started, QStringList({"open -n " + fixture.bundle}));
        EXPECT_EQ(fixture.progress, QStringList({"正在替换应用文件...", "正在清理临时文件...", "正在重启应用..."}));
        EXPECT_FALSE(zanthe::testing::await(service->hasLauncherRollback()));
    }
}

TEST(LauncherUpdate, AnArchiveWithoutABundleChangesNothing) {
    UpdateFixture fixture;
    const auto before = snapshotTree(fixture.inst.root());
    EXPECT_EQ(failureOf(fixture.service()->downloadAndInstallLauncher(fixture.serveArchive("launcher_none.zip"), "", {})),
              "更新包中未找到应用文件。");
    EXPECT_EQ(snapshotTree(fixture.inst.root()), before);
    // No exit is recorded, so a refused launcher update does not restart the app.
    EXPECT_TRUE(fixture.exits.isEmpty());
}

TEST(LauncherUpdate, WithoutAnEnclosingBundleNothingIsTouched) {
    UpdateFixture fixture;
    // A plain build folder: three levels up would be a folder the application does not own.
    fixture.executable = fixture.inst.path("src/z/build/zanthe");
    zanthe::testing::writeFile(fixture.executable, "#!/bin/sh\n");
    const auto before = snapshotTree(fixture.inst.root());
    auto service = fixture.service();
    const QString url = fixture.serveArchive("launcher_top.zip");
    EXPECT_EQ(failureOf(service->downloadAndInstallLauncher(url, "", {})), "应用不在应用程序包（.app）中运行，无法自动更新。");
    EXPECT_EQ(failureOf(service->rollbackLauncher({})), "应用不在应用程序包（.app）中运行，无法自动更新。");
    // The bundle check comes before any download, so the archive is never requested.
    EXPECT_EQ(fixture.server.requests("/launcher_top.zip"), 0);
    EXPECT_EQ(snapshotTree(fixture.inst.root()), before);
    EXPECT_FALSE(zanthe::testing::await(service->hasLauncherRollback()));
}

TEST(LauncherUpdate, FindsTheRunningBundle) {
    // A path not on disk gives no bundle; executableName drops the folders and the extension.
    EXPECT_EQ(updates::findAppBundle("/nowhere/X.app/Contents/MacOS/X"), std::nullopt);  // not on disk
    UpdateFixture fixture;
    EXPECT_EQ(updates::findAppBundle(fixture.executable), fixture.bundle);
    EXPECT_EQ(updates::executableName("/a/b/Zanthe.exe"), "Zanthe");
}

TEST(LauncherUpdate, AWrongChecksumLeavesTheBundle) {
    UpdateFixture fixture;
    const auto before = snapshotTree(fixture.inst.root());
    // "abcdef" cannot match a SHA-256 digest, so the archive is refused before anything is
    // replaced.
    const QString failure = failureOf(fixture.service()->downloadAndInstallLauncher(
        fixture.serveArchive("launcher_top.zip"), "abcdef", {}));
    EXPECT_TRUE(failure.startsWith("更新包校验失败")) << failure.toStdString();
    EXPECT_EQ(snapshotTree(fixture.inst.root()), before);
}
