/*
 * Tests the quick-commands page and its seven command cards. The real terminal is replaced by a
 * shell script, named through ZANTHE_TERMINAL, that appends each argument it gets to
 * "<script>.calls". installRuntime writes empty Node and openclaw files plus a package.json, so
 * the page can build real commands. Without them every card shows "..." and both buttons report
 * that Node is missing.
 */
#include "features/commands/presentation/commands_page.h"
#include "features/commands/presentation/quick_command_card.h"

#include "support/ui/page_harness.h"
#include "support/file_wait.h"
#include "support/qt_printers.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zanthe;
using namespace zanthe::testing;

namespace {

class CommandsPageTest : public ::testing::Test {
protected:
    InstallationHarness harness;
    std::unique_ptr<commands::CommandsPage> page;

    void SetUp() override {
        // The terminal is a script that records its arguments.
        recorder_ = harness.installation.write(
            "terminal-recorder.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.calls\"\n");
        // Owner execute permission is needed for the page to be able to start the script as a
        // program.
        QFile::setPermissions(recorder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("ZANTHE_TERMINAL", recorder_.toUtf8());
    }
    // Unset after every test, so the script's path does not leak into other tests.
    void TearDown() override { qunsetenv("ZANTHE_TERMINAL"); }

    void installRuntime() const {
        harness.installation.write("node_mac/bin/node", "");
        harness.installation.write("openclaw/openclaw.mjs", "");
        harness.installation.write("openclaw/package.json", R"({"version": "2026.4.20"})");
    }
    void show() {
        page = std::make_unique<commands::CommandsPage>(harness.container);
        page->resize(1000, 800);
        page->show();
        ASSERT_TRUE(waitFor([&] { return cards().size() == 7; }));
    }
    QList<commands::QuickCommandCard*> cards() const { return page->findChildren<commands::QuickCommandCard*>(); }
    // Finds a card by its title label; returns null when no card has that title.
    commands::QuickCommandCard* card(const QString& title) const {
        for (auto* card : cards()) {
            if (card->findChild<QLabel*>("commandTitle")->text() == title) {
                return card;
            }
        }
        return nullptr;
    }

    QString recorder_;
};

TEST_F(CommandsPageTest, WithoutNodeEveryCardShowsDotsAndBothButtonsSaySo) {
    show();
    commands::QuickCommandCard* status = card(QStringLiteral("查看状态"));
    for (const char* name : {"commandOpenButton", "commandCopyButton"}) {
        // Removing the previous notice first means the wait below can only pass on a notice raised
        // by this click.
        delete page->findChild<shared::TransientNotice*>();
        status->findChild<QPushButton*>(name)->click();
        EXPECT_TRUE(waitFor([&] { return noticeText(page.get()) == QStringLiteral("未找到可用的 Node 可执行文件"); }))
            << name;
    }
    // The page has looked for Node by now (the notice says so) and found none.
    for (auto* card : cards()) {
        EXPECT_EQ(card->commandText(), QStringLiteral("..."));
    }
    // No calls file means the terminal script was never started.
    EXPECT_FALSE(QFile::exists(recorder_ + ".calls"));
}

TEST_F(CommandsPageTest, GatewayCardShowsQuotedCommandAndCopiesExactlyIt) {
    installRuntime();
    show();
    commands::QuickCommandCard* gateway = card(QStringLiteral("启动 Gateway"));
    ASSERT_NE(gateway, nullptr);
    // The paths are relative to the installation, and every word is double-quoted.
    const QString expected =
        QStringLiteral(R"("node_mac/bin/node" "openclaw/openclaw.mjs" "gateway" "--port" "18789" "--verbose")");
    ASSERT_TRUE(waitFor([&] { return gateway->commandText() == expected; })) << gateway->commandText().toStdString();

    // Clearing first ensures the clipboard check sees this copy rather than leftover text.
    QGuiApplication::clipboard()->clear();
    gateway->findChild<QPushButton*>("commandCopyButton")->click();
    ASSERT_TRUE(waitFor([&] { return noticeText(page.get()) == QStringLiteral("已复制当前命令"); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), gateway->commandText());
}

TEST_F(CommandsPageTest, OpenPutsTheCommandIntoATerminal) {
    installRuntime();
    show();
    commands::QuickCommandCard* models = card(QStringLiteral("模型列表"));
    models->findChild<QPushButton*>("commandOpenButton")->click();
    ASSERT_TRUE(waitFor([&] { return noticeText(page.get()) == QStringLiteral("已打开命令行，当前命令已预填"); }));
    // Each argument is one line in the calls file; the whole command must appear, quoted as on the
    // card.
    EXPECT_TRUE(waitForFileContent(recorder_ + ".calls",
                                   [](const QString& calls) { return calls.contains(R"("models" "list")"); }))
        << readTextFile(recorder_ + ".calls").toStdString();
}

} // namespace
