// From the first page to a running runtime: the real root on the substitute runtime.
#include "ui/zanthe_app.h"
#include "app/router/app_router.h"
#include "core/project/project_providers.h"
#include "core/runtime/providers/runtime_providers.h"
#include "support/file_wait.h"
#include "support/ui/page_harness.h"
#include "fixtures/substitute_runtime.h"
#include "support/await.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zanthe;
using namespace zanthe::testing;

namespace {

class StartFromWelcomeTest : public ::testing::Test {
protected:
    SubstituteInstallation installation;
    state::Container container;
    QString openerCalls;

    void SetUp() override {
        // The browser opener records its arguments instead of opening a browser.
        const QString opener = installation.write(
            QStringLiteral("url-opener.sh"), "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.calls\"\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        openerCalls = opener + QStringLiteral(".calls");
        qputenv("ZANTHE_URL_OPENER", opener.toUtf8());
        container.overrideProvider(project::projectContextServiceProvider,
                                   project::ProjectContextService::withRoot(installation.root()));
    }

    void TearDown() override {
        // Leave the port free for the next test.
        await(container.instance(runtime::runtimeStatusProvider)->stop());
        qunsetenv("ZANTHE_URL_OPENER");
    }

    QStringList openedAddresses() const {
        QFile calls(openerCalls);
        if (!calls.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(calls.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(StartFromWelcomeTest, StartingFromTheWelcomePageOpensTheWebUiAndTheWorkspaceSaysRunning) {
    installation.writeUsableModel();
    // A saved bot token is enough for a messaging platform, even switched off.
    installation.write(QStringLiteral("config/telegram.json"),
                       R"({"enabled": false, "bot_token": "123:abc", "admin_id": ""})");

    ui::ZantheApp root(container);
    root.resize(1080, 700);
    root.show();

    QPushButton* start = nullptr;
    ASSERT_TRUE(waitFor([&] {
        start = root.findChild<QPushButton*>(QStringLiteral("_PrimaryActionButton"));
        return start && start->text() == QStringLiteral("启动 OpenClaw");
    })) << (start ? start->text().toStdString() : "no welcome page");

    start->click();
    ASSERT_TRUE(waitFor([&] { return noticeText(&root) == QStringLiteral("已提交启动"); }, 30000))
        << noticeText(&root).toStdString() << "\n" << installation.log().toStdString();
    ASSERT_TRUE(waitForFileContent(openerCalls, [](const QString& calls) { return calls.endsWith('\n'); }));

    container.read(app::appRouterProvider).go(QStringLiteral("/workspace"));
    QLabel* title = nullptr;
    ASSERT_TRUE(waitFor([&] {
        title = root.findChild<QLabel*>(QStringLiteral("workspaceRuntimeTitle"));
        return title && title->text() == QStringLiteral("运行中");
    })) << (title ? title->text().toStdString() : "no workspace page");
    // Opened once, and only the web UI: the whole start is over by now.
    EXPECT_EQ(openedAddresses(), QStringList{QStringLiteral("http://127.0.0.1:18789")});
}

} // namespace
