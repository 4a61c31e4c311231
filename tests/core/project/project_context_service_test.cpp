/*
 * Covers how ProjectContextService picks the installation root from an executable path and a
 * working folder, plus the path getters of ProjectPaths. Inside a macOS bundle, the folder beside
 * Zanthe.app wins; failing that, mdfind is asked for other Zanthe.app copies. Outside a bundle,
 * folders from the working folder are tried before the executable's, and when nothing qualifies
 * the working folder or its parent is used. Folders holding openclaw/package.json,
 * openclaw/openclaw.mjs or zanthe.project qualify here, and each service resolves only once.
 */
#include "core/project/project_context_service.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using zanthe::project::ProjectContextService;
using zanthe::project::ProjectPaths;
using zanthe::testing::TempInstallation;

namespace {

// Puts an `mdfind` that prints `output` (and records its argument) first on PATH.
class FakeMdfind {
public:
    // Writes the output to a file, then adds a shell script named mdfind that appends its first
    // argument to calls.txt, prints that output and exits with the given code. Its folder then
    // goes to the front of PATH.
    explicit FakeMdfind(const TempInstallation& inst, const QString& output, int exitCode = 0)
        : oldPath_(qgetenv("PATH")) {
        inst.write("fakebin/output.txt", output.toUtf8());
        const QString tool = inst.write(
            "fakebin/mdfind", QStringLiteral("#!/bin/sh\nhere=$(dirname \"$0\")\nprintf '%s\\n' \"$1\" >> \"$here/calls.txt\"\n"
                                             "cat \"$here/output.txt\"\nexit %1\n")
                                  .arg(exitCode)
                                  .toUtf8());
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (inst.path("fakebin") + ":").toUtf8() + oldPath_);
    }
    // Restoring PATH on destruction keeps this mdfind from reaching later tests.
    ~FakeMdfind() { qputenv("PATH", oldPath_); }

private:
    QByteArray oldPath_;
};

// A fresh service per call, so no earlier resolution is reused.
QString resolve(const QString& executable, const QString& working) {
    ProjectContextService service({executable, working});
    return zanthe::testing::await(service.resolve()).root();
}

} // namespace

// The getters only join fixed relative paths onto the root and create nothing. nodeExecutable
// alone checks the disk: it accepts a regular file, not a folder, and prefers the mac binary when
// both exist.
TEST(ProjectPaths, GettersJoinOntoTheRootAndOnlyNodeLooksAtTheDisk) {
    TempInstallation inst;
    const ProjectPaths paths = inst.paths();
    EXPECT_EQ(paths.openClawJson5(), inst.root() + "/config/openclaw.json");
    EXPECT_EQ(paths.workspaceDir(), inst.root() + "/config/state/workspace");
    EXPECT_EQ(paths.nodeMacExecutable(), inst.root() + "/node_mac/bin/node");
    EXPECT_EQ(paths.nodeExecutable(), std::nullopt);
    EXPECT_FALSE(inst.exists("config"));

    QDir().mkpath(inst.path("node_mac/bin/node"));  // a folder does not count
    EXPECT_EQ(paths.nodeExecutable(), std::nullopt);
    inst.write("node_windows/node.exe", "");
    EXPECT_EQ(paths.nodeExecutable(), paths.nodeWindowsExecutable());
    QDir(inst.path("node_mac/bin/node")).removeRecursively();
    inst.write("node_mac/bin/node", "");
    EXPECT_EQ(paths.nodeExecutable(), paths.nodeMacExecutable());
}

TEST(ProjectContextService, TheBundleSiblingWinsWhateverTheWorkingFolder) {
    TempInstallation inst;
    inst.write("A/inst/openclaw/package.json", "{}");
    QDir().mkpath(inst.path("A/inst/Zanthe.app/Contents/MacOS"));
    inst.write("elsewhere/openclaw/package.json", "{}");
    // The working folder elsewhere also holds openclaw, yet the folder beside the running bundle
    // is chosen.
    EXPECT_EQ(resolve(inst.path("A/inst/Zanthe.app/Contents/MacOS/zanthe"), inst.path("elsewhere")), inst.path("A/inst"));
}

TEST(ProjectContextService, AnotherCopyFoundByTheMetadataSearch) {
    TempInstallation inst;
    inst.write("A/inst/openclaw/package.json", "{}");
    QDir().mkpath(inst.path("A/inst/Zanthe.app"));
    QDir().mkpath(inst.path("B/outer/hold/Zanthe.app/Contents/MacOS"));
    // The output mixes blank lines, padding and names that are not exactly Zanthe.app. Only the
    // trimmed A/inst bundle, which has openclaw beside it, can qualify, since the running bundle's
    // folder B/outer/hold has none.
    FakeMdfind mdfind(inst, QStringLiteral("  \n/x/Other.app\n/x/NotZanthe.app2\n%1  \n").arg(inst.path("A/inst/Zanthe.app")));
    EXPECT_EQ(resolve(inst.path("B/outer/hold/Zanthe.app/Contents/MacOS/zanthe"), inst.path("B")), inst.path("A/inst"));
    // mdfind is run once, with a query on the file system name Zanthe.app.
    EXPECT_EQ(inst.read("fakebin/calls.txt"), "kMDItemFSName == \"Zanthe.app\"\n");
}

TEST(ProjectContextService, AFailingMetadataSearchOnlyRemovesCandidates) {
    TempInstallation inst;
    QDir().mkpath(inst.path("A/inst/Zanthe.app"));
    QDir().mkpath(inst.path("B/hold/Zanthe.app/Contents/MacOS"));
    QDir().mkpath(inst.path("work"));
    FakeMdfind mdfind(inst, inst.path("A/inst/Zanthe.app"), 1);
    // A nonzero exit from mdfind does not make resolve fail; with no candidate qualifying, the
    // working folder is returned.
    EXPECT_EQ(resolve(inst.path("B/hold/Zanthe.app/Contents/MacOS/zanthe"), inst.path("work")), inst.path("work"));
}

TEST(ProjectContextService, OutsideABundleTheWorkingListComesFirst) {
    TempInstallation inst;
    inst.write("src/zanthe/zanthe.project", "");
    inst.write("build/node_mac/bin/node", "");
    FakeMdfind mdfind(inst, "", 0);
    EXPECT_EQ(resolve(inst.path("build/bin/zanthe"), inst.path("src/zanthe")), inst.path("src/zanthe"));
    EXPECT_FALSE(inst.exists("fakebin/calls.txt"));  // no bundle, no search
    // The working folder's parent comes before the executable's folders.
    inst.write("src/openclaw/openclaw.mjs", "");
    QDir().mkpath(inst.path("src/plain"));
    // src/plain has no marker, but its parent src holds openclaw/openclaw.mjs. It is taken ahead
    // of build, which holds node_mac/bin/node.
    EXPECT_EQ(resolve(inst.path("build/bin/zanthe"), inst.path("src/plain")), inst.path("src"));
}

TEST(ProjectContextService, NothingPassesFallsBackToTheWorkingFolderOrItsParent) {
    TempInstallation inst;
    QDir().mkpath(inst.path("x/ZanThe"));
    QDir().mkpath(inst.path("x/other"));
    // With nothing qualifying, a working folder named ZanThe as here gives its parent, while any
    // other name gives the folder itself.
    EXPECT_EQ(resolve(inst.path("d1/d2/bin/zanthe"), inst.path("x/ZanThe")), inst.path("x"));
    EXPECT_EQ(resolve(inst.path("d1/d2/bin/zanthe"), inst.path("x/other")), inst.path("x/other"));
}

TEST(ProjectContextService, TheRuntimesOwnLogFolderIsNoInstallation) {
    TempInstallation inst;
    // The runtime keeps its log in /tmp/openclaw/: such a folder holds no runtime.
    inst.write("tmp/openclaw/openclaw-2026-01-01.log", "");
    QDir().mkpath(inst.path("tmp/unpacked"));
    // The parent tmp has an openclaw folder holding only a log, so it does not qualify, and the
    // working folder is kept.
    EXPECT_EQ(resolve(inst.path("tmp/unpacked/bin/zanthe"), inst.path("tmp/unpacked")), inst.path("tmp/unpacked"));
}

TEST(ProjectContextService, AGivenRootIsNormalised) {
    TempInstallation inst;
    // A trailing slash and . or .. segments are removed, so the root equals the plain path.
    EXPECT_EQ(zanthe::testing::await(ProjectContextService::withRoot(inst.root() + "/")->resolve()).root(), inst.root());
    EXPECT_EQ(zanthe::testing::await(ProjectContextService::withRoot(inst.root() + "/./x/..")->resolve()).root(),
              inst.root());
}

TEST(ProjectContextService, ResolvesOncePerInstance) {
    TempInstallation inst;
    ProjectContextService service({inst.path("d1/d2/bin/zanthe"), inst.root()});
    // Both calls are made before either is awaited, so the second must share the pending
    // resolution rather than start another.
    auto first = service.resolve();
    auto second = service.resolve();
    EXPECT_EQ(zanthe::testing::await(std::move(first)).root(), inst.root());
    EXPECT_EQ(zanthe::testing::await(std::move(second)).root(), inst.root());
    EXPECT_EQ(service.resolutionCount(), 1);
}

TEST(ProjectContextService, ZanthectlCopiedIntoABundleFindsItsSibling) {
    TempInstallation inst;
    inst.write("inst/openclaw/package.json", "{}");
    QDir().mkpath(inst.path("inst/Zanthe.app/Contents/MacOS"));
    const QString copy = inst.path("inst/Zanthe.app/Contents/MacOS/zanthectl");
    // ZANTHE_BINARY_DIR is a compile-time macro naming the folder with the built zanthectl and
    // core library.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZANTHE_BINARY_DIR "/zanthectl"), copy));
    // The core library travels with it, as in a real bundle.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZANTHE_BINARY_DIR "/libzanthe-core.so.0"),
                            inst.path("inst/Zanthe.app/Contents/MacOS/libzanthe-core.so.0")));
    QProcess process;
    // Starting in the temp folder means the root can only come from the copy's place in the
    // bundle.
    process.setWorkingDirectory(QDir::tempPath());
    process.start(copy, {"root"});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The root command prints the resolved root followed by a newline.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), inst.path("inst") + "\n");
}
