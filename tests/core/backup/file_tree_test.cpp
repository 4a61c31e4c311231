/*
 * Exercises the backup layer on real temporary folders: removing, copying, atomically replacing
 * and moving file trees, which must treat symbolic links as links, and configuration backups,
 * which copy chosen config files into folders under config/backups named from a time and then
 * list, restore, delete and clear them. LinkedTree gives each file-tree test a fresh tree holding
 * a relative link inside it and an absolute link to a folder outside, so a delete or copy that
 * followed links would touch or duplicate the outside file.
 */
#include "core/async/worker_thread.h"
#include "core/backup/config_backups.h"
#include "core/backup/file_tree.h"
#include "core/errors/user_error.h"
#include "support/await.h"
#include "support/file_trees.h"
#include "support/temp_installation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

using namespace zanthe;
using zanthe::testing::TempInstallation;

namespace {

// An ASSERT inside a helper only returns from the helper; the calling test keeps running and its
// later checks fail instead.
void link(const QString& target, const QString& at) { ASSERT_TRUE(QFile::link(target, at)) << at.toStdString(); }

// A tree with a nested folder, an executable, a link to a file inside and a link to
// a folder outside it.
struct LinkedTree {
    // Members are initialised in declaration order, so dir exists before tree and outside take
    // their paths inside it.
    QTemporaryDir dir;
    QString tree = dir.filePath("tree");
    QString outside = dir.filePath("outside");
    LinkedTree() {
        zanthe::testing::writeFile(QDir(outside).filePath("precious.txt"), "keep me");
        zanthe::testing::writeFile(QDir(tree).filePath("sub/data.txt"), "data");
        // The owner execute bit is added so a copy can be checked for kept modes.
        const QString tool = zanthe::testing::writeFile(QDir(tree).filePath("bin/tool"), "#!/bin/sh\n");
        QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner);
        // A relative target resolved against sub, and an absolute one to the outside folder: both
        // kinds must survive a copy and neither may be followed by a delete.
        link("data.txt", QDir(tree).filePath("sub/alias"));
        link(outside, QDir(tree).filePath("host"));
    }
};

} // namespace

TEST(FileTree, DeletesNeverFollowLinks) {
    LinkedTree fixture;
    backup::removeTree(fixture.tree);
    EXPECT_FALSE(QFileInfo::exists(fixture.tree));
    // The outside file surviving shows the host link itself was removed, not the folder it points
    // at.
    EXPECT_TRUE(QFileInfo::exists(QDir(fixture.outside).filePath("precious.txt")));
    // A link given as the root itself is removed as a link.
    const QString alias = fixture.dir.filePath("alias");
    link(fixture.outside, alias);
    backup::removeTree(alias);
    // isSymbolicLink is used rather than exists, since exists follows the link and the outside
    // folder is still there.
    EXPECT_FALSE(backup::isSymbolicLink(alias));
    EXPECT_TRUE(QFileInfo::exists(QDir(fixture.outside).filePath("precious.txt")));
}

TEST(FileTree, CopiesKeepLinksAsLinksAndModes) {
    LinkedTree fixture;
    const QString copy = fixture.dir.filePath("copy");
    backup::copyTree(fixture.tree, copy);
    EXPECT_EQ(zanthe::testing::snapshotTree(copy), zanthe::testing::snapshotTree(fixture.tree));
    EXPECT_TRUE(backup::isSymbolicLink(QDir(copy).filePath("host")));
    // The absolute target is kept as written, so the copied link still points at the outside
    // folder, not into the copy.
    EXPECT_EQ(QFileInfo(QDir(copy).filePath("host")).symLinkTarget(), fixture.outside);
    EXPECT_TRUE(QFileInfo(QDir(copy).filePath("bin/tool")).isExecutable());
    EXPECT_THROW(backup::copyTree(fixture.tree, copy), FileSystemError);  // never merges into a tree
}

TEST(FileTree, AtomicCopyReplacesOnlyWhenCompleteAndMovesAcrossRenames) {
    LinkedTree fixture;
    const QString target = fixture.dir.filePath("set");
    zanthe::testing::writeFile(QDir(target).filePath("old.txt"), "old");
    // A leftover .partial folder from an interrupted copy must be cleared, not merged into the
    // result.
    zanthe::testing::writeFile(target + ".partial/leftover", "interrupted");
    backup::copyTreeAtomically(fixture.tree, target);
    EXPECT_FALSE(QFileInfo::exists(target + ".partial"));
    // Equality with the source also shows old.txt is gone: the target is replaced whole, not
    // merged.
    EXPECT_EQ(zanthe::testing::snapshotTree(target), zanthe::testing::snapshotTree(fixture.tree));

    const QString moved = fixture.dir.filePath("moved");
    zanthe::testing::await(backup::moveTreeAsync(target, moved));
    EXPECT_FALSE(QFileInfo::exists(target));
    // The moved tree is the one just copied, so it must still equal the source after the move.
    EXPECT_EQ(zanthe::testing::snapshotTree(moved), zanthe::testing::snapshotTree(fixture.tree));
}

// Each task form waits for a thread of its own. Work that ends about as fast as the
// wait begins must never leave the wait without its wake-up: the lengths here sweep
// across that moment, and a lost wake-up shows as a task that never ends.
TEST(FileTree, ShortWorkerJobsAlwaysWakeTheirWaiter) {
    // i % 60 cycles the job length through 0 to 59 microseconds, fifty times over the 3000 jobs.
    for (int i = 0; i < 3000; ++i) {
        std::function<void()> work = [length = std::chrono::microseconds(i % 60)] {
            const auto until = std::chrono::steady_clock::now() + length;
            // Spins instead of sleeping, so each job takes about its length and not a scheduler
            // tick.
            while (std::chrono::steady_clock::now() < until) {
            }
        };
        // The 10-second limit turns a lost wake-up into a failure reported with the job index,
        // instead of a hung run.
        ASSERT_NO_THROW(zanthe::testing::await(async::runOnWorkerThread(std::move(work)), std::chrono::seconds(10)))
            << "job " << i;
    }
}

TEST(FileTree, AsyncFormsReportFailures) {
    QTemporaryDir dir;
    // The source does not exist, so the copy fails on the worker thread and the failure must come
    // back through await as FileSystemError.
    EXPECT_THROW(zanthe::testing::await(backup::copyTreeAsync(dir.filePath("missing"), dir.filePath("to"))), FileSystemError);
}

// ---- configuration backups ----

TEST(ConfigBackups, CreateListRestoreDeleteClear) {
    TempInstallation inst;
    const project::ProjectPaths paths = inst.paths();
    inst.write("config/model.json", "model-1");
    inst.write("config/telegram.json", "telegram-1");
    inst.write("config/unrelated.json", "not backed up");
    const QDateTime first(QDate(2025, 3, 7), QTime(9, 5, 31));
    // The folder name is the given time to the second, with dashes where the time would have
    // colons.
    const backup::BackupEntry entry = backup::createConfigBackup(paths, first);
    EXPECT_EQ(entry.name(), "2025-03-07T09-05-31");
    // Only model.json and telegram.json are copied; unrelated.json in the same folder is left out.
    EXPECT_EQ(QDir(entry.path).entryList(QDir::Files), QStringList({"model.json", "telegram.json"}));

    // A second backup within the same second replaces the first.
    inst.write("config/model.json", "model-2");
    // Same time, same name: the existing folder is replaced, so one entry remains and it holds
    // model-2.
    backup::createConfigBackup(paths, first);
    ASSERT_EQ(backup::listConfigBackups(paths).size(), 1);
    EXPECT_EQ(inst.read("config/backups/2025-03-07T09-05-31/model.json"), "model-2");

    // Restore: every file of the folder, a hand-made one included; others untouched.
    inst.write("config/backups/2025-03-07T09-05-31/extra.json", "by hand");
    inst.write("config/model.json", "model-3");
    inst.write("config/weixin.json", "weixin-live");
    backup::restoreConfigBackup(paths, entry.path);
    EXPECT_EQ(inst.read("config/model.json"), "model-2");
    // extra.json was never part of the backup when made, yet it is restored: restore takes the
    // folder's current content.
    EXPECT_EQ(inst.read("config/extra.json"), "by hand");
    EXPECT_EQ(inst.read("config/weixin.json"), "weixin-live");

    backup::deleteConfigBackup(paths, entry.path);
    EXPECT_TRUE(backup::listConfigBackups(paths).isEmpty());
    backup::createConfigBackup(paths, first);
    // Clearing removes the backups folder itself, not only its entries.
    backup::clearConfigBackups(paths);
    EXPECT_TRUE(backup::listConfigBackups(paths).isEmpty());
    EXPECT_FALSE(inst.exists("config/backups"));
}

TEST(ConfigBackups, ListIsNewestFirstByModificationAndSkipsInterruptedOnes) {
    TempInstallation inst;
    const project::ProjectPaths paths = inst.paths();
    const auto older = backup::createConfigBackup(paths, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    const auto newer = backup::createConfigBackup(paths, QDateTime(QDate(2025, 2, 1), QTime(0, 0)));
    // A .partial folder looks like a backup but marks an interrupted one and must not be listed.
    inst.write("config/backups/2025-04-01T00-00-00.partial/model.json", "interrupted");
    // The older folder's content changes later: it moves to the top.
    zanthe::testing::setModified(newer.path, QDateTime::currentDateTime().addSecs(-3600));
    zanthe::testing::setModified(older.path, QDateTime::currentDateTime());
    const QList<backup::BackupEntry> list = backup::listConfigBackups(paths);
    ASSERT_EQ(list.size(), 2);
    // Order follows modification times even though the folder names sort the other way.
    EXPECT_EQ(list.at(0).name(), older.name());
    EXPECT_EQ(list.at(1).name(), newer.name());
}

TEST(ConfigBackups, RestoreReplacesALiveLinkInsteadOfWritingThroughIt) {
    TempInstallation inst;
    const project::ProjectPaths paths = inst.paths();
    const QString outside = inst.write("elsewhere/model.json", "outside");
    inst.write("config/model.json", "backed up");
    const auto entry = backup::createConfigBackup(paths, QDateTime::currentDateTime());
    QFile::remove(inst.path("config/model.json"));
    // The live file becomes a link to the outside file; a restore that wrote through it would
    // change elsewhere/model.json.
    link(outside, inst.path("config/model.json"));
    backup::restoreConfigBackup(paths, entry.path);
    EXPECT_FALSE(backup::isSymbolicLink(inst.path("config/model.json")));
    EXPECT_EQ(inst.read("config/model.json"), "backed up");
    EXPECT_EQ(inst.read("elsewhere/model.json"), "outside");
}

TEST(ConfigBackups, DeletingABackupNeverReachesThroughLinksOrOutside) {
    TempInstallation inst;
    const project::ProjectPaths paths = inst.paths();
    const QString outside = inst.write("elsewhere/keep.txt", "keep");
    const auto entry = backup::createConfigBackup(paths, QDateTime::currentDateTime());
    // A link inside the backup to the folder holding keep.txt; deleting the backup must remove
    // only the link.
    link(QFileInfo(outside).absolutePath(), QDir(entry.path).filePath("host"));
    backup::deleteConfigBackup(paths, entry.path);
    EXPECT_EQ(inst.read("elsewhere/keep.txt"), "keep");
    // A path outside config/backups is refused with UserError, and keep.txt is checked again after
    // the refusal.
    EXPECT_THROW(backup::deleteConfigBackup(paths, inst.path("elsewhere")), UserError);
    EXPECT_TRUE(inst.exists("elsewhere/keep.txt"));
}

TEST(ConfigBackups, MissingBackupsAndBadNamesFail) {
    TempInstallation inst;
    const project::ProjectPaths paths = inst.paths();
    // The name is well formed but no such folder exists, so the message must name the full path.
    const QString gone = inst.path("config/backups/2025-01-01T00-00-00");
    try {
        backup::restoreConfigBackup(paths, gone);
        FAIL();
    } catch (const UserError& error) {
        EXPECT_EQ(error.message(), "Backup not found: " + gone);
    }
    // Empty, parent, climbing and nested names are each refused by configBackupPath itself, before
    // any file is touched.
    for (const char* name : {"", "..", "../config", "a/b"}) {
        EXPECT_THROW(backup::configBackupPath(paths, name), UserError) << name;
    }
}
