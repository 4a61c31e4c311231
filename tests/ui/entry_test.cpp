/*
 * Tests that ui::runApp prepares the installation's runtime, then shows the window, then mounts
 * the root as its content. The first test lets preparation succeed and checks the symlink it
 * leaves and the tail of the fake window's calls. The second puts a failing ln first on PATH
 * through FailingLn, so preparation fails, and expects its message as a UserError and no window
 * call at all.
 */
#include "ui/zanthe_app.h"
#include "ui/main.h"
#include "support/await.h"
#include "support/ui/fake_window_manager.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zanthe;
namespace zt = zanthe::testing;

namespace {

// Puts a failing `ln` first on the search path for as long as it lives.
class FailingLn {
public:
    // The script prints one line to stderr and exits 1; it must be executable by the owner for the
    // shell lookup to run it ahead of the system ln.
    FailingLn() {
        const QString script = dir_.filePath(QStringLiteral("ln"));
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\necho 'ln: no room for the link' >&2\nexit 1\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        previous_ = qgetenv("PATH");
        qputenv("PATH", dir_.path().toLocal8Bit() + ':' + previous_);
    }
    // PATH is restored in the destructor body, before the temporary directory holding the script
    // is removed.
    ~FailingLn() { qputenv("PATH", previous_); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// One 1600x1000 screen, and the window shared with the test so its recorded calls can be read; the
// first plugin is left null.
app::HostPlugins fakePlugins(std::shared_ptr<zt::FakeWindowManager> window) {
    auto screens = std::make_shared<zt::FakeScreenInfo>();
    screens->screens = {{QRect(0, 0, 1600, 1000), QRect(0, 0, 1600, 1000)}};
    return {nullptr, screens, window};
}

project::ProjectContextService::Origin inside(const zt::TempInstallation& installation) {
    return {installation.path(QStringLiteral("zanthe")), installation.root()};
}

} // namespace

TEST(Entry, PreparesTheRuntimeThenShowsTheWindowThenMountsTheRoot) {
    zt::TempInstallation installation;
    // Both directories must exist for preparation to link the runtime into the extension's
    // node_modules.
    QDir().mkpath(installation.path(QStringLiteral("openclaw")));
    QDir().mkpath(installation.path(QStringLiteral("config/state/extensions/openclaw-weixin")));
    auto window = std::make_shared<zt::FakeWindowManager>();

    ui::ZantheApp* root = zt::await(ui::runApp(fakePlugins(window), inside(installation)));
    ASSERT_TRUE(root);
    // runApp hands back the root without an owner here, so the test deletes it.
    std::unique_ptr<ui::ZantheApp> owned(root);
    EXPECT_TRUE(QFileInfo(installation.path(
                              QStringLiteral("config/state/extensions/openclaw-weixin/node_modules/openclaw")))
                    .isSymLink());
    EXPECT_EQ(window->content, root);
    // Compares from the size call on, where the order shows the window shown and focused before
    // setContent mounts the root.
    EXPECT_EQ(window->calls.mid(window->calls.indexOf("size:1080x700")),
              (QStringList{"size:1080x700", "position:260,150", "minimumSize:1080x700", "background:#00000000", "show",
                           "focus", "setContent"}));
}

TEST(Entry, APreparationFailureMountsNothing) {
    zt::TempInstallation installation;
    QDir().mkpath(installation.path(QStringLiteral("openclaw")));
    QDir().mkpath(installation.path(QStringLiteral("config/state/extensions/openclaw-weixin")));
    auto window = std::make_shared<zt::FakeWindowManager>();
    // Lives until the end of the test, so it covers every ln the entry runs.
    FailingLn ln;
    try {
        zt::await(ui::runApp(fakePlugins(window), inside(installation)));
        ADD_FAILURE() << "the entry went on";
    } catch (const UserError& error) {
        // The error carries the script's stderr line without its trailing newline.
        EXPECT_EQ(error.message(), QStringLiteral("ln: no room for the link"));
    }
    // An empty list means the failure came before the window manager was touched.
    EXPECT_TRUE(window->calls.isEmpty()) << window->calls.join(' ').toStdString();
}
