/*
 * Shows the welcome page over a PageHarness and checks its heading, step badges, ready summary and
 * primary button for different setups, as well as what those buttons navigate to, start or open.
 * Each test prepares the fake runtime controller and the configuration through the harness before
 * show(). show() builds the page and waits until the harness reports that the runtime and the
 * first snapshot have loaded. The helpers find widgets by object name and dereference the result
 * directly, so a missing name crashes the test instead of failing a check.
 */
#include "features/welcome/presentation/welcome_page.h"
#include "features/welcome/presentation/welcome_step_item.h"

#include "app/router/app_router.h"
#include "support/ui/page_harness.h"
#include "support/qt_printers.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zanthe;
using namespace zanthe::testing;

namespace {

class WelcomePageTest : public ::testing::Test {
protected:
    PageHarness harness;
    // Held in a unique_ptr so that a test can destroy the page while a start is still pending.
    std::unique_ptr<welcome::WelcomePage> page;

    void show() {
        page = std::make_unique<welcome::WelcomePage>(harness.container);
        page->resize(900, 700);
        page->show();
        // The first observation of the runtime and the first snapshot arrive.
        ASSERT_TRUE(waitFor([&] { return harness.loaded(); }));
    }
    QString text(const char* name) const { return page->findChild<QLabel*>(name)->text(); }
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(name); }
    bool visible(const char* name) const { return page->findChild<QWidget*>(name)->isVisible(); }
    // Step items are named _StepItem1 to _StepItem3, numbered from 1; the badge is the StepBadge
    // inside that item.
    welcome::StepBadge* badge(int step) const {
        return page->findChild<QWidget*>(QStringLiteral("_StepItem%1").arg(step))
            ->findChild<welcome::StepBadge*>();
    }
};

// A stopped runtime with no model and no channel: all three steps are shown, and the primary
// button leads to the models page without starting anything.
TEST_F(WelcomePageTest, FreshInstallationShowsThreeStepsAndSendsToModels) {
    harness.controller->status = stoppedRuntime();
    show();
    EXPECT_EQ(text("welcomeHeroHeading"), QStringLiteral("还差 3 步就能开始"));
    EXPECT_EQ(button("_PrimaryActionButton")->text(), QStringLiteral("设置模型"));
    EXPECT_TRUE(visible("WelcomeSimpleSteps"));
    EXPECT_TRUE(visible("WelcomeSimpleHint"));
    EXPECT_FALSE(visible("WelcomeReadySummary"));
    EXPECT_EQ(badge(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(badge(2)->text(), QStringLiteral("2"));
    EXPECT_EQ(badge(3)->text(), QStringLiteral("3"));

    button("_PrimaryActionButton")->click();
    // The router path is read straight after the click, so the navigation is expected to happen
    // synchronously.
    EXPECT_EQ(harness.container.read(app::appRouterProvider).currentPath(), QStringLiteral("/models"));
    EXPECT_EQ(harness.controller->startCalls, 0);
}

// A Telegram token counts as a configured channel even when the channel is switched off, so only
// the start step remains.
TEST_F(WelcomePageTest, ModelAndSwitchedOffTelegramTokenMakeTheSetupComplete) {
    harness.configureModel();
    harness.writeConfig("telegram.json", R"({"enabled": false, "bot_token": "123:abc", "admin_id": ""})");
    show();
    EXPECT_EQ(text("welcomeHeroHeading"), QStringLiteral("还差 1 步就能开始"));
    EXPECT_EQ(button("_PrimaryActionButton")->text(), QStringLiteral("启动 OpenClaw"));
    EXPECT_TRUE(visible("WelcomeReadySummary"));
    EXPECT_FALSE(visible("WelcomeSimpleSteps"));
    EXPECT_EQ(text("welcomeReadyTitle"), QStringLiteral("基础设置已经完成"));
    EXPECT_EQ(button("welcomeReadyButton")->text(), QStringLiteral("启动 OpenClaw"));
}

// A WeChat connection alone completes step two, while the model step stays open and remains the
// primary action.
TEST_F(WelcomePageTest, ConnectedWechatAloneIsAChannel) {
    harness.connectWechat(false);
    show();
    EXPECT_TRUE(badge(2)->isDone());
    EXPECT_FALSE(badge(1)->isDone());
    EXPECT_EQ(button("_PrimaryActionButton")->text(), QStringLiteral("设置模型"));
}

// A running runtime makes the heading say ready and marks step three done, but the primary action
// still asks for a model.
TEST_F(WelcomePageTest, RunningWithoutModelIsReadyButStillAsksForAModel) {
    harness.controller->status = runningRuntime();
    show();
    EXPECT_EQ(text("welcomeHeroHeading"), QStringLiteral("现在可以直接使用"));
    EXPECT_EQ(button("_PrimaryActionButton")->text(), QStringLiteral("设置模型"));
    EXPECT_TRUE(visible("WelcomeSimpleSteps"));
    EXPECT_TRUE(badge(3)->isDone());
}

TEST_F(WelcomePageTest, FailedStartShowsTheControllersMessage) {
    harness.configureModel();
    harness.connectWechat(true);
    harness.controller->startFailure = QStringLiteral("未设置模型，请先设置一个模型。");
    show();
    button("_PrimaryActionButton")->click();
    // The notice shows the controller's failure text word for word, and the web UI is not opened
    // after a failed start.
    ASSERT_TRUE(waitFor([&] { return !noticeText(page.get()).isEmpty(); }));
    EXPECT_EQ(noticeText(page.get()), QStringLiteral("未设置模型，请先设置一个模型。"));
    EXPECT_EQ(harness.controller->openCalls, 0);
}

TEST_F(WelcomePageTest, StartShowsStartingThenSubmittedAndIgnoresASecondPress) {
    harness.configureModel();
    harness.connectWechat(true);
    // holdStart keeps the start pending until releaseStart, so the starting labels can be checked
    // on both buttons.
    harness.controller->holdStart = true;
    show();
    button("welcomeReadyButton")->click();
    ASSERT_TRUE(waitFor([&] { return button("_PrimaryActionButton")->text() == QStringLiteral("启动中"); }));
    EXPECT_EQ(button("welcomeReadyButton")->text(), QStringLiteral("启动中"));
    EXPECT_EQ(text("welcomeReadyText"), QStringLiteral("OpenClaw 正在启动，请稍候 Web UI 就绪。"));

    // startCalls staying at 1 after the release shows that this press was ignored.
    button("_PrimaryActionButton")->click();  // ignored while the start is pending
    harness.controller->releaseStart();
    ASSERT_TRUE(waitFor([&] { return noticeText(page.get()) == QStringLiteral("已提交启动"); }));
    EXPECT_EQ(harness.controller->startCalls, 1);
    // A successful start also opens the browser on the web UI, and the ready button then offers to
    // open it again.
    EXPECT_EQ(harness.controller->openCalls, 1);  // the browser opens on the web UI
    EXPECT_EQ(text("welcomeHeroHeading"), QStringLiteral("现在可以直接使用"));
    EXPECT_EQ(button("welcomeReadyButton")->text(), QStringLiteral("打开网页界面"));
}

TEST_F(WelcomePageTest, NoNoticeOnceThePageIsGone) {
    harness.configureModel();
    harness.connectWechat(true);
    harness.controller->holdStart = true;
    show();
    button("welcomeReadyButton")->click();
    ASSERT_TRUE(waitFor([&] { return harness.controller->startCalls == 1; }));
    // The page is destroyed while the start is held. Releasing the start afterwards must not touch
    // the page.
    page.reset();
    harness.controller->releaseStart();
    // The start goes on without the page and clears the pending action.
    ASSERT_TRUE(waitFor([&] { return !harness.container.state(runtime::runtimePendingActionProvider).value(); }));
    EXPECT_TRUE(harness.controller->status.running);
}

} // namespace
