/*
 * Tests the two preparation steps of a portable installation: ensurePortableRuntimePermissions,
 * which gives the tools under node_mac/bin mode 755, and ensurePortablePluginHostLinks, which
 * links a plugin's node_modules/openclaw to the installation's openclaw folder. Each test builds a
 * TempInstallation. Where a step runs a system tool, the test replaces that tool with a FakeTool
 * script, either passed in as the chmod program or placed first on PATH through PathPrefix. A
 * FakeTool appends the arguments of every call to its own log. That lets a test check which calls
 * ran, in what order, or that none ran at all.
 */
#include "core/errors/user_error.h"
#include "core/runtime/services/plugin_host_links.h"
#include "core/runtime/services/runtime_permissions.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

using namespace zanthe::runtime;
using zanthe::UserError;
using zanthe::testing::await;
using zanthe::testing::TempInstallation;

namespace {

// Keeps only the permission bits, so a full st_mode of 0100755 gives 0755. It returns 0 when stat
// fails, so a missing file never equals an expected mode.
unsigned modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// A stand-in for a system tool: records its arguments, one call per line, and
// then runs `body`.
class FakeTool {
public:
    // The script first appends "$*" (all arguments joined by spaces) to calls.log in the same
    // temporary folder and then runs body. Only the owner may execute it, which is enough for the
    // test process.
    FakeTool(const QString& name, const QByteArray& body) {
        program_ = dir_.filePath(name);
        QFile script(program_);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\necho \"$*\" >> '" + QFile::encodeName(callsPath()) + "'\n" + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString& program() const { return program_; }
    QString folder() const { return dir_.path(); }
    // Each line of calls.log is one invocation. If the tool never ran, the log was never created
    // and this returns an empty list.
    QStringList calls() const {
        QFile file(callsPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QString callsPath() const { return dir_.filePath("calls.log"); }
    QTemporaryDir dir_;
    QString program_;
};

// Puts a folder first on PATH for the lifetime of the object.
class PathPrefix {
public:
    // The old value is kept as raw bytes so the destructor restores exactly what was there.
    // Because the folder is prepended, a FakeTool named like a system tool shadows the real one
    // for any child started while this object lives.
    explicit PathPrefix(const QString& folder) : saved_(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(folder) + ":" + saved_);
    }
    ~PathPrefix() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

} // namespace

// Only tools that exist get the mode. npm is never written here, and the step must not create it.
TEST(RuntimePermissions, SetsMode755OnEveryExistingTool) {
    TempInstallation inst;
    for (const char* tool : {"node_mac/bin/node", "node_mac/bin/npx"}) {
        inst.write(tool, "#!/bin/sh\n");
        QFile::setPermissions(inst.path(tool), QFile::ReadOwner);
    }
    // With no chmod program given, the call uses its default tool; the checks look only at the
    // result, owner-read-only (0400) becoming 0755.
    await(ensurePortableRuntimePermissions(inst.paths()));
    EXPECT_EQ(modeOf(inst.path("node_mac/bin/node")), 0755u);
    EXPECT_EQ(modeOf(inst.path("node_mac/bin/npx")), 0755u);
    EXPECT_FALSE(inst.exists("node_mac/bin/npm"));

    // The mode is set whatever it already is, tool by tool in order.
    FakeTool chmod("chmod", "exit 0");
    inst.write("node_mac/bin/corepack", "");
    // node and npx already have 0755 from the call above, yet chmod runs for them again. The empty
    // corepack file is included too, and the expected log fixes the order node, npx, corepack.
    await(ensurePortableRuntimePermissions(inst.paths(), chmod.program()));
    EXPECT_EQ(chmod.calls(), (QStringList{"755 " + inst.path("node_mac/bin/node"), "755 " + inst.path("node_mac/bin/npx"),
                                          "755 " + inst.path("node_mac/bin/corepack")}));
}

// A layout with only node_windows/node.exe has no node_mac/bin tools, so the fake chmod never
// writes its log and calls() is empty.
TEST(RuntimePermissions, WindowsLayoutRunsNoChmod) {
    TempInstallation inst;
    inst.write("node_windows/node.exe", "");
    FakeTool chmod("chmod", "exit 0");
    await(ensurePortableRuntimePermissions(inst.paths(), chmod.program()));
    EXPECT_TRUE(chmod.calls().isEmpty());
}

// Both cases create node and npm, and a failing chmod on node must end the step after one logged
// call. The first case checks that the tool's stderr is trimmed and appended after ": ". The
// second case, exit 3 with no output, gives the bare message with no suffix.
TEST(RuntimePermissions, AFailureStopsAtTheFirstToolWithItsMessage) {
    const struct {
        const char* body;
        const char* suffix;
    } cases[] = {
        {"echo '  chmod: Operation not permitted ' >&2; exit 1", ": chmod: Operation not permitted"},
        {"exit 3", ""},
    };
    for (const auto& c : cases) {
        TempInstallation inst;
        inst.write("node_mac/bin/node", "");
        inst.write("node_mac/bin/npm", "");
        FakeTool chmod("chmod", c.body);
        try {
            await(ensurePortableRuntimePermissions(inst.paths(), chmod.program()));
            ADD_FAILURE() << "no failure for " << c.body;
        } catch (const UserError& error) {
            EXPECT_EQ(error.message(), "chmod failed for " + inst.path("node_mac/bin/node") + c.suffix);
        }
        EXPECT_EQ(chmod.calls().size(), 1);
    }
    TempInstallation inst;
    inst.write("node_mac/bin/node", "");
    // A chmod path that does not exist still surfaces as a UserError rather than passing silently.
    EXPECT_THROW(await(ensurePortableRuntimePermissions(inst.paths(), inst.path("no such chmod"))), UserError);
}

TEST(PluginHostLinks, CreatesTheLinkOnceWhenPluginAndRuntimeExist) {
    TempInstallation inst;
    QDir().mkpath(inst.path("openclaw"));
    QDir().mkpath(inst.path("config/state/extensions/openclaw-weixin"));
    await(ensurePortablePluginHostLinks(inst.paths()));
    const QFileInfo link(inst.path("config/state/extensions/openclaw-weixin/node_modules/openclaw"));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.canonicalFilePath(), QFileInfo(inst.path("openclaw")).canonicalFilePath());
    // Relative: the installation can be copied or moved.
    char target[4096] = {};
    // readlink does not add a terminating zero, so one byte is held back. The target is resolved
    // from the link's own folder, node_modules: five ".." steps climb through openclaw-weixin,
    // extensions, state and config up to the root.
    ASSERT_GT(::readlink(QFile::encodeName(link.filePath()).constData(), target, sizeof target - 1), 0);
    EXPECT_EQ(QByteArray(target), "../../../../../openclaw");

    // Second run with a failing ln first on PATH. The link is already correct, so ln must not be
    // called at all; if it were, the step would throw.
    FakeTool ln("ln", "exit 1");
    PathPrefix path(ln.folder());
    await(ensurePortablePluginHostLinks(inst.paths()));
    EXPECT_TRUE(ln.calls().isEmpty());
}

// A missing plugin folder or a missing openclaw folder makes the step a no-op: no folders are
// created and ln, which would fail here, is never run.
TEST(PluginHostLinks, NothingToDoWithoutPluginOrRuntime) {
    FakeTool ln("ln", "exit 1");
    PathPrefix path(ln.folder());
    TempInstallation withoutPlugin;
    QDir().mkpath(withoutPlugin.path("openclaw"));
    await(ensurePortablePluginHostLinks(withoutPlugin.paths()));
    EXPECT_FALSE(withoutPlugin.exists("config/state/extensions"));

    TempInstallation withoutRuntime;
    QDir().mkpath(withoutRuntime.path("config/state/extensions/openclaw-weixin"));
    await(ensurePortablePluginHostLinks(withoutRuntime.paths()));
    EXPECT_FALSE(withoutRuntime.exists("config/state/extensions/openclaw-weixin/node_modules"));
    EXPECT_TRUE(ln.calls().isEmpty());
}

// Any symlink that does not resolve to this installation's openclaw is replaced. The loop covers
// an absolute link to another existing folder and a dangling link to a place that is gone.
TEST(PluginHostLinks, ALinkToAnotherPlaceIsRepaired) {
    TempInstallation inst;
    QDir().mkpath(inst.path("openclaw"));
    QDir().mkpath(inst.path("other-installation/openclaw"));
    const QString modules = inst.path("config/state/extensions/openclaw-weixin/node_modules");
    QDir().mkpath(modules);
    // Left by a copy of an installation (absolute, to the old place) and by a move
    // (the old place is gone).
    for (const QString& old : {inst.path("other-installation/openclaw"), inst.path("moved-away/openclaw")}) {
        // The old link is removed first because QFile::link fails when the name already exists, so
        // each pass starts from exactly one stale link.
        QFile::remove(modules + "/openclaw");
        ASSERT_TRUE(QFile::link(old, modules + "/openclaw"));
        await(ensurePortablePluginHostLinks(inst.paths()));
        EXPECT_EQ(QFileInfo(modules + "/openclaw").canonicalFilePath(),
                  QFileInfo(inst.path("openclaw")).canonicalFilePath()) << old.toStdString();
    }
}

// Messages derived from ln output: with no output, a fixed fallback text; with both streams,
// trimmed stderr comes first, then a newline, then trimmed stdout; with stdout only, that alone.
// The exit code does not appear in the message.
TEST(PluginHostLinks, FailureMessagesFromLnOutput) {
    const struct {
        const char* body;
        const char* expected;
    } cases[] = {
        {"exit 1", "plugin host link creation failed"},
        {"echo ' out ' ; echo ' err ' >&2; exit 1", "err\nout"},
        {"echo 'only out'; exit 2", "only out"},
    };
    for (const auto& c : cases) {
        TempInstallation inst;
        QDir().mkpath(inst.path("openclaw"));
        QDir().mkpath(inst.path("config/state/extensions/openclaw-weixin"));
        FakeTool ln("ln", c.body);
        PathPrefix path(ln.folder());
        try {
            await(ensurePortablePluginHostLinks(inst.paths()));
            ADD_FAILURE() << "no failure for " << c.body;
        } catch (const UserError& error) {
            EXPECT_EQ(error.message(), c.expected);
        }
        const QString link = inst.path("config/state/extensions/openclaw-weixin/node_modules/openclaw");
        // In each case ln is called once as "ln -s" with the same relative target that readlink
        // returned above and the absolute link path.
        EXPECT_EQ(ln.calls(), QStringList{"-s ../../../../../openclaw " + link});
    }
}
