/*
 * Checks the pure functions that turn a WelcomeProgress into the welcome page's hero heading,
 * primary label and action, the three setup steps and the ready summary. Each case gives
 * WelcomeProgress as four booleans in brace order, which the case names read as model set, channel
 * set, running and starting. The parameterised suite covers the heading and primary action; the
 * plain tests cover the hero text, the steps and the summary.
 */
#include "features/welcome/domain/welcome_progress.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace zanthe::welcome;

namespace {

// One row of the hero table: a progress value and the heading, label and action expected from it.
struct HeroCase {
    const char* name;
    WelcomeProgress progress;
    const char* heading;
    const char* primaryLabel;
    WelcomeAction primaryAction;
};

// Names the case in test listings (the default prints the case's bytes).
void PrintTo(const HeroCase& c, std::ostream* out) {
    *out << c.name;
}

// Parameterised over HeroCase values, so each state in the table runs as its own test.
class WelcomeHeroTest : public ::testing::TestWithParam<HeroCase> {};

TEST_P(WelcomeHeroTest, HeadingAndPrimaryActionFollowTheSetup) {
    const HeroCase& c = GetParam();
    const WelcomeHero hero = welcomeHero(c.progress);
    EXPECT_EQ(hero.heading, QString::fromUtf8(c.heading));
    EXPECT_EQ(hero.primaryLabel, QString::fromUtf8(c.primaryLabel));
    EXPECT_EQ(hero.primaryAction, c.primaryAction);
}

// The name generator uses each case's name, so every name must be a valid test-name identifier;
// the names here are letters only.
INSTANTIATE_TEST_SUITE_P(
    States, WelcomeHeroTest,
    ::testing::Values(
        HeroCase{"fresh", {false, false, false, false}, "还差 3 步就能开始", "设置模型", WelcomeAction::goToModels},
        HeroCase{"modelOnly", {true, false, false, false}, "还差 2 步就能开始", "设置消息平台",
                 WelcomeAction::goToChannels},
        HeroCase{"setUpStopped", {true, true, false, false}, "还差 1 步就能开始", "启动 OpenClaw",
                 WelcomeAction::start},
        HeroCase{"setUpStarting", {true, true, false, true}, "还差 1 步就能开始", "启动中", WelcomeAction::start},
        HeroCase{"allDone", {true, true, true, false}, "现在可以直接使用", "打开网页界面",
                 WelcomeAction::openWebUi},
        // Running counts as ready for the heading, but the missing model still comes first.
        HeroCase{"runningWithoutModel", {false, false, true, false}, "现在可以直接使用", "设置模型",
                 WelcomeAction::goToModels},
        // While starting the label says so whatever the action would be.
        HeroCase{"startingWithoutModel", {false, true, false, true}, "还差 2 步就能开始", "启动中",
                 WelcomeAction::goToModels}),
    [](const auto& info) { return std::string(info.param.name); });

// The hero text depends only on readiness: fully set up and running gives the ready sentence, and
// anything short of that gives the step-by-step sentence.
TEST(WelcomeProgressTest, HeroTextFollowsReadiness) {
    EXPECT_EQ(welcomeHero({true, true, true, false}).text,
              QStringLiteral("当前基础配置已经齐全，你可以继续启动、检查或调整细节。"));
    EXPECT_EQ(welcomeHero({true, true, false, false}).text,
              QStringLiteral("你不需要懂复杂设置，按照下面的顺序一步步点下去就可以。"));
}

// A fresh setup has three steps numbered 1 to 3, none done. Their actions lead to models, to
// channels, and to starting.
TEST(WelcomeProgressTest, StepsAreDoneOneByOneAndStepThreeSaysWhenStarting) {
    const QList<WelcomeStep> fresh = welcomeSteps({false, false, false, false});
    ASSERT_EQ(fresh.size(), 3);
    EXPECT_EQ(fresh[0].number, 1);
    EXPECT_EQ(fresh[2].number, 3);
    EXPECT_FALSE(fresh[0].done || fresh[1].done || fresh[2].done);
    EXPECT_EQ(fresh[2].text, QStringLiteral("完成前两步后，再一键启动。"));
    EXPECT_EQ(fresh[0].action, WelcomeAction::goToModels);
    EXPECT_EQ(fresh[1].action, WelcomeAction::goToChannels);
    EXPECT_EQ(fresh[2].action, WelcomeAction::start);

    // Running alone marks step three done while the model step stays open.
    const QList<WelcomeStep> runningOnly = welcomeSteps({false, false, true, false});
    EXPECT_TRUE(runningOnly[2].done);
    EXPECT_FALSE(runningOnly[0].done);

    // Step three's text changes while starting, whatever the other flags say.
    EXPECT_EQ(welcomeSteps({true, true, false, true})[2].text,
              QStringLiteral("正在启动 OpenClaw，请稍候 Web UI 就绪。"));
}

// The summary's icon, title and button follow the runtime state: a check mark and open when
// running, a rocket and the starting label when starting, and start when stopped.
TEST(WelcomeProgressTest, ReadySummaryByRuntimeState) {
    const WelcomeReadySummary running = welcomeReadySummary({true, true, true, false});
    EXPECT_EQ(running.icon, ReadySummaryIcon::checkCircle);
    EXPECT_EQ(running.title, QStringLiteral("现在可以直接使用"));
    EXPECT_EQ(running.buttonLabel, QStringLiteral("打开网页界面"));
    EXPECT_EQ(running.buttonAction, WelcomeAction::openWebUi);

    const WelcomeReadySummary starting = welcomeReadySummary({true, true, false, true});
    EXPECT_EQ(starting.icon, ReadySummaryIcon::rocket);
    EXPECT_EQ(starting.text, QStringLiteral("OpenClaw 正在启动，请稍候 Web UI 就绪。"));
    EXPECT_EQ(starting.buttonLabel, QStringLiteral("启动中"));

    const WelcomeReadySummary stopped = welcomeReadySummary({true, true, false, false});
    EXPECT_EQ(stopped.title, QStringLiteral("基础设置已经完成"));
    EXPECT_EQ(stopped.buttonLabel, QStringLiteral("启动 OpenClaw"));
    EXPECT_EQ(stopped.buttonAction, WelcomeAction::start);
}

} // namespace
