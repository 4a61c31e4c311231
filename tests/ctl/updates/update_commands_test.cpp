/*
 * Tests zanthectl's "update" and "backup" subcommands through the shared runZanthectl helper.
 * Update lookups go to a FakeUpdateServer whose address is handed over in ZANTHE_UPDATE_BASE_URL.
 * The update tests serve a manifest and, for the runtime, a zip that a Python fixture script
 * builds once per test process. They check the per-release table printed by "check", a runtime
 * replacement followed by rollback, and the message shown when no archive is offered. The backup
 * test walks through create, list, restore, delete and clear, then restores a runtime
 * configuration that cannot be parsed.
 */
#include "fixtures/fake_update_server.h"
#include "support/zanthectl_run.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using zanthe::testing::FakeUpdateServer;
using zanthe::testing::TempInstallation;

namespace {

using zanthe::testing::CtlRun;

// Runs zanthectl with an environment that sets ZANTHE_UPDATE_BASE_URL to `base`.
CtlRun zanthectl(const TempInstallation& inst, const QString& base, const QStringList& words) {
    QProcessEnvironment environment;
    environment.insert("ZANTHE_UPDATE_BASE_URL", base);
    return zanthe::testing::runZanthectl(inst.root(), words, environment);
}

// Returns the bytes of a named archive made by the fixture script. The directory and the `made`
// flag are statics, so the script runs only on the first call, and each call reports its outcome.
// A missing file gives empty bytes.
QByteArray archive(const QString& name) {
    static QTemporaryDir dir;
    static const bool made = [] {
        QProcess python;
        python.start("python3", {ZANTHE_TEST_FIXTURES "/make_update_archives.py", dir.path()});
        return python.waitForFinished(30000) && python.exitCode() == 0;
    }();
    EXPECT_TRUE(made);
    QFile file(dir.filePath(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

// "check" prints one line per release: name, installed version, offered version and status. The
// launcher matches ZANTHE_VERSION, so it reads "current". The runtime is not installed ("--"), so
// it reads "update".
TEST(ZanthectlUpdate, CheckPrintsOneLinePerRelease) {
    TempInstallation inst;
    FakeUpdateServer server;
    server.serve("/manifest.json", 200,
                 R"({"launcher": {"version": ")" ZANTHE_VERSION R"("}, "runtime": {"version": "2026.5.1"}})");
    CtlRun run = zanthectl(inst, server.baseUrl(), {"update", "check"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "launcher\t" ZANTHE_VERSION "\t" ZANTHE_VERSION "\tcurrent\nruntime\t--\t2026.5.1\tupdate\n");

    // A 500 from the manifest turns both rows to "failed" and exits 1. The status code and body go
    // to stderr after the message.
    server.serve("/manifest.json", 500, "down");
    run = zanthectl(inst, server.baseUrl(), {"update", "check"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "launcher\t" ZANTHE_VERSION "\t--\tfailed\nruntime\t--\t--\tfailed\n");
    EXPECT_EQ(run.err, "检查更新失败，请检查网络连接。 HTTP 500: down\n");
}

TEST(ZanthectlUpdate, RuntimeUpdateAndRollback) {
    TempInstallation inst;
    // Seeds an installed runtime at 1.0.0, so the update has something to replace and rollback has
    // something to bring back.
    inst.write("openclaw/openclaw.mjs", "old");
    inst.write("openclaw/package.json", R"({"version": "1.0.0"})");
    FakeUpdateServer server;
    server.serve("/runtime.zip", 200, archive("runtime_top.zip"));
    // The manifest's runtime URL points back at this same server's /runtime.zip.
    server.serve("/manifest.json", 200,
                 QByteArray(R"({"runtime": {"version": "2.0.0", "url": ")") + server.url("/runtime.zip").toUtf8()
                     + R"("}})");
    CtlRun run = zanthectl(inst, server.baseUrl(), {"update", "runtime"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains("正在替换运行时..."));
    EXPECT_EQ(lines.last(), "运行时更新完成，微信插件已同步更新。");
    EXPECT_EQ(inst.read("openclaw/package.json"), "{\"version\": \"2.0.0\"}\n");

    run = zanthectl(inst, server.baseUrl(), {"update", "runtime-rollback"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.split('\n', Qt::SkipEmptyParts).last(), "已回滚到上一个版本。");
    EXPECT_EQ(inst.read("openclaw/package.json"), R"({"version": "1.0.0"})");

    // After one rollback a second one finds no backup: the first rollback used it up.
    run = zanthectl(inst, server.baseUrl(), {"update", "runtime-rollback"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "没有找到可回滚的备份。\n");
}

TEST(ZanthectlUpdate, RuntimeUpdateWithoutAnArchive) {
    TempInstallation inst;
    FakeUpdateServer server;
    // The manifest names a runtime version but no URL, so there is nothing to download.
    server.serve("/manifest.json", 200, R"({"runtime": {"version": "2.0.0"}})");
    const CtlRun run = zanthectl(inst, server.baseUrl(), {"update", "runtime"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "当前平台暂无可用的更新包。\n");
}

TEST(ZanthectlBackup, CreateListRestoreDeleteClear) {
    TempInstallation inst;
    // The backup commands make no update request, so they get an address no fixture serves.
    const QString none = "http://127.0.0.1:9";
    inst.write("config/telegram.json", R"({"enabled": true, "bot_token": "1:backed-up"})");
    CtlRun run = zanthectl(inst, none, {"backup", "create"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // "create" prints only the new backup's name, which is a directory under config/backups.
    const QString name = run.out.trimmed();
    EXPECT_TRUE(QDir(inst.path("config/backups/" + name)).exists());
    EXPECT_EQ(zanthectl(inst, none, {"backup", "list"}).out, name + "\n");

    // Restore brings the document back and regenerates the runtime configuration.
    inst.write("config/telegram.json", R"({"enabled": true, "bot_token": "2:changed"})");
    run = zanthectl(inst, none, {"backup", "restore", name});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "配置已从备份恢复。\n");
    EXPECT_TRUE(inst.read("config/telegram.json").contains("1:backed-up"));
    EXPECT_TRUE(inst.read("config/openclaw.json").contains("1:backed-up"));

    // A name that climbs out of the backups directory is refused with exit 1 and a message.
    run = zanthectl(inst, none, {"backup", "restore", "../telegram.json"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());

    run = zanthectl(inst, none, {"backup", "delete", name});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(zanthectl(inst, none, {"backup", "list"}).out, "");

    zanthectl(inst, none, {"backup", "create"});
    run = zanthectl(inst, none, {"backup", "clear"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "所有备份已清空。\n");
    EXPECT_FALSE(inst.exists("config/backups"));

    // A backup of a runtime configuration nobody can read: restoring it keeps that text
    // aside again, and says where.
    inst.write("config/openclaw.json", "{ // JSON5\n}");
    const QString broken = zanthectl(inst, none, {"backup", "create"}).out.trimmed();
    run = zanthectl(inst, none, {"backup", "restore", broken});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "配置已从备份恢复。\n");
    EXPECT_TRUE(run.err.startsWith("openclaw.json 的内容无法识别，原内容已另存为 " + inst.path("config/openclaw.json.invalid-")))
        << run.err.toStdString();

    // An unknown backup subcommand is a usage error, exit 2.
    EXPECT_EQ(zanthectl(inst, none, {"backup", "frobnicate"}).exitCode, 2);
}
