/*
 * Drives the workspace page over a PageHarness: the runtime card with its start, stop, restart and
 * log buttons, the model card with its quick switch, and the platform pills whose toggles write
 * channel configuration files. Tests prepare the fake controller and the configuration files
 * through the harness before show(), which sizes the page (1000 wide by default) and waits until
 * the harness has loaded. Results are then read from the transient notice and from the files
 * written back. The lookups dereference without checks, except pill(), which returns nullptr when
 * no pill has the given platform property.
 */
#include "features/workspace/presentation/card_parts.h"
#include "features/workspace/presentation/platform_pills.h"
#include "features/workspace/presentation/workspace_page.h"
#include "features/workspace/presentation/workspace_status_row.h"

#include "app/router/app_router.h"
#include "core/models/center/model_center_controller.h"
#include "support/ui/page_harness.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <QDir>

#include <gtest/gtest.h>

using namespace zanthe;
using namespace zanthe::testing;

namespace {

class WorkspacePageTest : public ::testing::Test {
protected:
    PageHarness harness;
    std::unique_ptr<workspace::WorkspacePage> page;

    void show(int width = 1000) {
        page = std::make_unique<workspace::WorkspacePage>(harness.container);
        page->resize(width, 760);
        page->show();
        ASSERT_TRUE(waitFor([&] { return harness.loaded(); }));
    }
    QString text(const char* name) const { return page->findChild<QLabel*>(name)->text(); }
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(name); }
    // note() gives the plain note text, while the same widget's text() holds the rich text with
    // the address link.
    QString note() const { return page->findChild<workspace::RuntimeNoteText*>()->note(); }
    // Pills are matched on their dynamic "platform" property, not on their object name.
    workspace::PlatformPillWidget* pill(const QString& platform) const {
        for (auto* pill : page->findChildren<workspace::PlatformPillWidget*>()) {
            if (pill->property("platform").toString() == platform) {
                return pill;
            }
        }
        return nullptr;
    }
    void waitForNotice(const QString& expected) {
        ASSERT_TRUE(waitFor([&] { return noticeText(page.get()) == expected; })) << noticeText(page.get()).toStdString();
    }
};

TEST_F(WorkspacePageTest, FreshInstallationWithoutNode) {
    runtime::RuntimeStatus status;
    status.message = QStringLiteral("未检测到可用的便携版 Node 运行时");
    // An empty version is shown as the not-installed line of the note. Restart stays disabled, but
    // start stays enabled.
    status.version = QStringLiteral("");
    harness.controller->status = status;
    show();
    EXPECT_EQ(text("workspaceRuntimeTitle"), QStringLiteral("未就绪"));
    EXPECT_EQ(note(), QStringLiteral("未检测到可用的便携版 Node 运行时\n当前版本：未安装"));
    EXPECT_FALSE(button("workspaceRestartButton")->isEnabled());
    EXPECT_TRUE(button("workspacePrimaryButton")->isEnabled());
    EXPECT_EQ(text("workspaceCurrentModel"), QStringLiteral("当前模型：待设置"));
    EXPECT_EQ(text("workspaceFallbackModels"), QStringLiteral("回退模型：暂无回退模型"));
    EXPECT_FALSE(button("_QuickSwitchButton")->isEnabled());
    EXPECT_EQ(text("workspacePlatformList"), QStringLiteral("暂无已设置平台"));
    EXPECT_TRUE(page->findChildren<workspace::PlatformPillWidget*>().isEmpty());
}

TEST_F(WorkspacePageTest, RunningRuntimeLinksItsAddressAndStops) {
    harness.controller->status = runningRuntime();
    show();
    EXPECT_EQ(text("workspaceRuntimeTitle"), QStringLiteral("运行中"));
    // The note begins with the local address, and the rich text wraps that address in a link.
    EXPECT_TRUE(note().startsWith(QStringLiteral("OpenClaw 运行中，可访问 http://127.0.0.1:18789")));
    EXPECT_TRUE(page->findChild<workspace::RuntimeNoteText*>()->text().contains(
        QStringLiteral("<a href=\"http://127.0.0.1:18789\"")));
    EXPECT_EQ(button("workspacePrimaryButton")->text(), QStringLiteral("停止"));

    button("workspacePrimaryButton")->click();
    waitForNotice(QStringLiteral("已提交停止"));
    EXPECT_EQ(harness.controller->stopCalls, 1);
    // After the stop, the title and the primary button return to their waiting-to-start state.
    EXPECT_EQ(text("workspaceRuntimeTitle"), QStringLiteral("待启动"));
    EXPECT_EQ(button("workspacePrimaryButton")->text(), QStringLiteral("启动"));
}

TEST_F(WorkspacePageTest, ClickingTheAddressOpensItInTheBrowser) {
    // The script appends each argument it gets to a file named after itself plus ".calls", so the
    // opened URL can be read back.
    const QString opener = harness.installation.write(
        "url-opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.calls\"\n");
    // Only the owner may read, write and run the script.
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("ZANTHE_URL_OPENER", opener.toUtf8());
    harness.controller->status = runningRuntime();
    show();
    emit page->findChild<workspace::RuntimeNoteText*>()->linkActivated(QStringLiteral("http://127.0.0.1:18789"));
    const bool opened = waitFor([&] { return harness.installation.read("url-opener.sh.calls") == "http://127.0.0.1:18789\n"; });
    // Unset before the check, so that the variable does not carry over into later tests whatever
    // the outcome.
    qunsetenv("ZANTHE_URL_OPENER");
    EXPECT_TRUE(opened) << harness.installation.read("url-opener.sh.calls").toStdString();
    // The link is opened by the page itself, not through the controller's open call.
    EXPECT_EQ(harness.controller->openCalls, 0);  // the link opens the address itself
}

TEST_F(WorkspacePageTest, PendingStartDisablesEveryRuntimeButton) {
    harness.controller->holdStart = true;
    show();
    button("workspacePrimaryButton")->click();
    ASSERT_TRUE(waitFor([&] { return button("workspacePrimaryButton")->text() == QStringLiteral("启动中"); }));
    // While the start is pending, the open, start and restart buttons are all disabled; restart
    // becomes usable once the runtime runs.
    EXPECT_FALSE(button("workspaceOpenButton")->isEnabled());
    EXPECT_FALSE(button("workspacePrimaryButton")->isEnabled());
    EXPECT_FALSE(button("workspaceRestartButton")->isEnabled());
    harness.controller->releaseStart();
    waitForNotice(QStringLiteral("已提交启动"));
    EXPECT_EQ(text("workspaceRuntimeTitle"), QStringLiteral("运行中"));
    EXPECT_TRUE(button("workspaceRestartButton")->isEnabled());
}

TEST_F(WorkspacePageTest, AStartSaysWhereAnUnreadableConfigurationWasKept) {
    harness.controller->keptAtStart = {QStringLiteral("/home/u/Zanthe/config/openclaw.json.invalid-20261216-020000")};
    show();
    button("workspacePrimaryButton")->click();
    // The notice adds the unreadable file's name and the full path of the kept copy to the
    // start-submitted text.
    waitForNotice(QStringLiteral("已提交启动。openclaw.json 的内容无法识别，原内容已另存为 "
                                 "/home/u/Zanthe/config/openclaw.json.invalid-20261216-020000。"));
}

TEST_F(WorkspacePageTest, FailedActionShowsItsMessage) {
    harness.controller->startFailure = QStringLiteral("启动前请先填写模型 API Key。");
    show();
    button("workspacePrimaryButton")->click();
    waitForNotice(QStringLiteral("启动前请先填写模型 API Key。"));
}

TEST_F(WorkspacePageTest, QuickSwitchWritesOnlyThePrimaryModel) {
    // The alias " 主力 " is trimmed in the label. The blank alias counts as none, so the second
    // model is shown by its reference only.
    harness.writeConfig("model.json", R"({"primary_model": "openai/gpt-5.4", "fallback_models": ["x/unknown"],
        "models": [{"provider": "openai", "model": "gpt-5.4", "alias": " 主力 ", "api_key": "k"},
                   {"provider": "anthropic", "model": "claude", "alias": "  ", "enabled": false}]})");
    show();
    // The model center has loaded the configuration before the switch.
    auto& modelCenter = harness.container.watch(models::modelCenterControllerProvider);
    ASSERT_TRUE(waitFor([&] { return modelCenter.hasValue(); }));
    EXPECT_EQ(text("workspaceCurrentModel"), QStringLiteral("当前模型：主力 - openai/gpt-5.4"));
    EXPECT_EQ(text("workspaceFallbackModels"), QStringLiteral("回退模型：x/unknown"));
    QMenu* menu = button("_QuickSwitchButton")->menu();
    // Two actions are offered, including the model marked disabled.
    ASSERT_EQ(menu->actions().size(), 2);  // disabled models are offered too
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("anthropic/claude"));

    menu->actions()[1]->trigger();
    waitForNotice(QStringLiteral("当前模型已更新"));
    const json::Json saved = harness.readConfig("model.json");
    // Only primary_model changes; the fallback list and both model entries are written back
    // unchanged.
    EXPECT_EQ(saved["primary_model"], "anthropic/claude");
    EXPECT_EQ(saved["fallback_models"], json::Json::array({"x/unknown"}));
    EXPECT_EQ(saved["models"].size(), 2u);
    // Saving the model choice also writes the generated openclaw.json.
    EXPECT_TRUE(harness.installation.exists("config/openclaw.json"));
    ASSERT_TRUE(waitFor([&] { return text("workspaceCurrentModel") == QStringLiteral("当前模型：anthropic/claude"); }));
    // ...and follows it, so that its next save keeps the new primary model.
    ASSERT_TRUE(waitFor([&] {
        return !modelCenter.isLoading()
            && modelCenter.value()->draft.primaryModelRef() == QStringLiteral("anthropic/claude");
    }));
}

TEST_F(WorkspacePageTest, SwitchingTelegramOffRemovesItsPill) {
    harness.writeConfig("telegram.json", R"({"enabled": true, "bot_token": "123:abc", "admin_id": "42"})");
    show();
    EXPECT_EQ(text("workspacePlatformList"), QStringLiteral("Telegram"));
    ASSERT_NE(pill("Telegram"), nullptr);
    ASSERT_TRUE(pill("Telegram")->toggle()->isOn());

    QTest::mouseClick(pill("Telegram")->toggle(), Qt::LeftButton);
    waitForNotice(QStringLiteral("Telegram 状态已更新"));
    const json::Json saved = harness.readConfig("telegram.json");
    // Switching off writes enabled false but keeps the token, and a switched-off Telegram loses
    // its pill.
    EXPECT_EQ(saved["enabled"], false);
    EXPECT_EQ(saved["bot_token"], "123:abc");
    ASSERT_TRUE(waitFor([&] { return pill("Telegram") == nullptr; }));
    EXPECT_EQ(text("workspacePlatformList"), QStringLiteral("暂无已设置平台"));
}

TEST_F(WorkspacePageTest, ASwitchThatCannotBeSavedSaysWhy) {
    harness.writeConfig("telegram.json", R"({"enabled": true, "bot_token": "123:abc", "admin_id": "42"})");
    // A directory at the openclaw.json path makes the save fail. telegram.json must then keep
    // enabled as true.
    QDir().mkpath(harness.installation.path("config/openclaw.json"));  // a folder in its place: no save
    show();
    ASSERT_NE(pill("Telegram"), nullptr);
    QTest::mouseClick(pill("Telegram")->toggle(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return noticeText(page.get()).startsWith(QStringLiteral("保存失败：")); }))
        << noticeText(page.get()).toStdString();
    EXPECT_EQ(harness.readConfig("telegram.json")["enabled"], true);
}

TEST_F(WorkspacePageTest, SwitchingWechatOffKeepsItsPillOff) {
    harness.connectWechat(true);
    show();
    ASSERT_NE(pill("微信"), nullptr);
    EXPECT_TRUE(pill("微信")->toggle()->isOn());

    QTest::mouseClick(pill("微信")->toggle(), Qt::LeftButton);
    waitForNotice(QStringLiteral("微信状态已更新"));
    // Switching WeChat off reduces weixin.json to just the enabled flag. The pill stays, shown
    // off, and the platform list still names it.
    EXPECT_EQ(harness.readConfig("weixin.json"), json::Json::parse(R"({"enabled": false})"));
    ASSERT_TRUE(waitFor([&] { return pill("微信") && !pill("微信")->toggle()->isOn(); }));
    EXPECT_EQ(text("workspacePlatformList"), QStringLiteral("微信"));
}

TEST_F(WorkspacePageTest, TelegramCannotBeSwitchedOnHalfFilled) {
    // The token is padded and the admin ID is only spaces. After trimming, the admin ID counts as
    // missing.
    harness.writeConfig("telegram.json", R"({"enabled": false, "bot_token": " 123:abc ", "admin_id": "  "})");
    show();
    // A switched-off Telegram has no pill, so the row's toggle is called directly. The refusal
    // writes neither file.
    page->row()->toggleTelegram(true);
    waitForNotice(QStringLiteral("Telegram 还没有填完 Bot Token 和管理员 ID"));
    EXPECT_EQ(harness.readConfig("telegram.json")["enabled"], false);
    EXPECT_FALSE(harness.installation.exists("config/openclaw.json"));
}

TEST_F(WorkspacePageTest, WechatIsDetectedAgainWhenTheApplicationComesBack) {
    show();
    // Let the detection made when the page is entered finish first.
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitFor([&] { return harness.loaded(); }));
    EXPECT_EQ(text("workspacePlatformList"), QStringLiteral("暂无已设置平台"));
    harness.connectWechat(true);  // logged in elsewhere meanwhile
    // The application becoming active again is expected to run the detection once more.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(waitFor([&] { return text("workspacePlatformList") == QStringLiteral("微信"); }));
}

// A platform configured through feishu.json gets a badge pill with no toggle, recognised by its
// object name.
TEST_F(WorkspacePageTest, FeishuIsABadgeWithoutSwitch) {
    harness.writeConfig("feishu.json", R"({"enabled": true, "app_id": "cli_1"})");
    show();
    EXPECT_EQ(text("workspacePlatformList"), QStringLiteral("飞书"));
    ASSERT_NE(pill("飞书"), nullptr);
    EXPECT_EQ(pill("飞书")->toggle(), nullptr);
    EXPECT_EQ(pill("飞书")->objectName(), QStringLiteral("_PlatformBadgePill"));
}

TEST_F(WorkspacePageTest, NarrowWindowPutsTheButtonsUnderTheText) {
    // True when the button's top lies below the label's bottom edge in page coordinates.
    const auto buttonsBelowTitle = [&](const char* buttonName, const char* labelName) {
        QWidget* b = button(buttonName);
        QWidget* l = page->findChild<QLabel*>(labelName);
        return b->mapTo(page.get(), QPoint(0, 0)).y() > l->mapTo(page.get(), QPoint(0, 0)).y() + l->height();
    };
    // At 1100 wide, both cards keep their buttons beside the text.
    show(1100);
    EXPECT_FALSE(buttonsBelowTitle("workspacePrimaryButton", "workspaceRuntimeTitle"));
    EXPECT_FALSE(buttonsBelowTitle("workspaceSetupModelsButton", "workspaceCurrentModel"));
    // At 780 wide, only the runtime card wraps its buttons; at 640, the model card wraps too.
    page->resize(780, 760);
    ASSERT_TRUE(waitFor([&] { return buttonsBelowTitle("workspacePrimaryButton", "workspaceRuntimeTitle"); }));
    EXPECT_FALSE(buttonsBelowTitle("workspaceSetupModelsButton", "workspaceCurrentModel"));
    page->resize(640, 760);
    ASSERT_TRUE(waitFor([&] { return buttonsBelowTitle("workspaceSetupModelsButton", "workspaceCurrentModel"); }));
}

} // namespace

// The logs button leads straight to the logs route, and a failed start's notice offers the same
// route through its action button.
TEST_F(WorkspacePageTest, TheLogsAreOneClickAwayAlsoFromAFailedStart) {
    auto& router = harness.container.read(app::appRouterProvider);
    harness.controller->startFailure = QStringLiteral("启动失败：port 18789 in use");
    show();
    button("workspaceLogsButton")->click();
    EXPECT_EQ(router.location(), app::routes::logs);

    // Going back to the workspace route first makes the second comparison with the logs route
    // depend on the notice's button alone.
    router.go(app::routes::workspace);
    button("workspacePrimaryButton")->click();
    waitForNotice(QStringLiteral("启动失败：port 18789 in use"));
    // The notice carries an action button labelled "查看日志", which goes to the logs route.
    auto* notice = page->findChild<shared::TransientNotice*>();
    ASSERT_TRUE(notice && notice->actionButton());
    EXPECT_EQ(notice->actionButton()->text(), QStringLiteral("查看日志"));
    notice->actionButton()->click();
    EXPECT_EQ(router.location(), app::routes::logs);
}
