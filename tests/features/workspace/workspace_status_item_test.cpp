/*
 * Pins down the pure presentation rules of the workspace page. buildWorkspaceStatusItem turns a
 * runtime status, an optional pending action and a loading flag into the runtime card's title,
 * primary label and the enablement of its primary, restart and open actions. A table of CardCase
 * rows drives one parameterized test over those states. Further tests cover the plain and HTML
 * runtime note, the per-action notices, the error text, and the model and channel quick summaries.
 */
#include "features/workspace/domain/quick_channel_summary.h"
#include "features/workspace/domain/quick_model_summary.h"
#include "features/workspace/domain/workspace_status_item.h"

#include "core/errors/user_error.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace zanthe::workspace;

namespace {

// node comes first here but lands after version in the braced initializer, which fills
// RuntimeStatus members in declaration order. The seventh member is left empty and the last is
// defaulted, so reordering RuntimeStatus breaks every case built here.
zanthe::runtime::RuntimeStatus facts(bool node, bool installed, bool running, bool webUi, const char* message = "",
                                     const char* version = "2026.4.20") {
    return zanthe::runtime::RuntimeStatus{
        installed, running, webUi, QString::fromUtf8(message), QString::fromUtf8(version), node, std::nullopt, {}};
}

using zanthe::runtime::RuntimeAction;

// One row: the inputs to buildWorkspaceStatusItem, then the expected title, primary label and
// primary action (empty means none is offered), and whether restart and open are offered. name
// also becomes the gtest case name, so it must be unique and use only letters, digits and
// underscores.
struct CardCase {
    const char* name;
    zanthe::runtime::RuntimeStatus status;
    std::optional<RuntimeAction> pending;
    bool loading;
    const char* title;
    const char* primaryLabel;
    std::optional<RuntimeCardAction> primaryAction;
    bool restartEnabled;
    bool openEnabled;
};

// Names the case in test listings (the default prints the case's bytes).
void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.name;
}

class RuntimeCardTest : public ::testing::TestWithParam<CardCase> {};

// Only the title, the primary label and the action enablement vary by state. The eyebrow stays
// empty and the restart and open labels are the same in all ten rows.
TEST_P(RuntimeCardTest, TitleLabelsAndEnablementFollowTheRuntime) {
    const CardCase& c = GetParam();
    const WorkspaceStatusItem item = buildWorkspaceStatusItem(c.status, c.pending, c.loading);
    EXPECT_EQ(item.title, QString::fromUtf8(c.title));
    EXPECT_EQ(item.primaryLabel, QString::fromUtf8(c.primaryLabel));
    EXPECT_EQ(item.primaryAction, c.primaryAction);
    EXPECT_EQ(item.restartAction.has_value(), c.restartEnabled);
    EXPECT_EQ(item.openAction.has_value(), c.openEnabled);
    EXPECT_TRUE(item.eyebrow.isEmpty());
    EXPECT_EQ(item.restartLabel, QStringLiteral("重启"));
    EXPECT_EQ(item.openLabel, QStringLiteral("打开网页界面"));
}

// Reading the rows: the title follows the status alone, so a pending start on a stopped runtime
// keeps the stopped title. The primary action is stop whenever the process runs, even without
// Node. Restart is offered only while running, and open is offered in every idle row. Any pending
// action, or loading as in observing, removes all three actions; a pending action also swaps the
// primary label for its in-progress word.
INSTANTIATE_TEST_SUITE_P(
    States, RuntimeCardTest,
    ::testing::Values(
        CardCase{"noNode", facts(false, true, false, false), {}, false, "未就绪", "启动", RuntimeCardAction::start, false, true},
        CardCase{"notInstalled", facts(true, false, false, false), {}, false, "未就绪", "启动", RuntimeCardAction::start, false, true},
        CardCase{"stopped", facts(true, true, false, false), {}, false, "待启动", "启动", RuntimeCardAction::start, false, true},
        CardCase{"processUp", facts(true, true, true, false), {}, false, "启动中", "停止", RuntimeCardAction::stop, true, true},
        CardCase{"ready", facts(true, true, true, true), {}, false, "运行中", "停止", RuntimeCardAction::stop, true, true},
        // A running runtime found without Node is still stopped through the card.
        CardCase{"runningWithoutNode", facts(false, true, true, true), {}, false, "未就绪", "停止", RuntimeCardAction::stop, true,
                 true},
        CardCase{"pendingStart", facts(true, true, false, false), RuntimeAction::start, false, "待启动", "启动中", {}, false,
                 false},
        CardCase{"pendingStop", facts(true, true, true, true), RuntimeAction::stop, false, "运行中", "停止中", {}, false, false},
        CardCase{"pendingRestart", facts(true, true, true, true), RuntimeAction::restart, false, "运行中", "重启中", {}, false,
                 false},
        CardCase{"observing", facts(true, true, true, true), {}, true, "运行中", "停止", {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A ready runtime ignores its message and shows the local web address before the version line. Any
// other status shows its message, and an empty version is shown as not installed.
TEST(RuntimeNoteTest, ShowsAddressWhenReadyAndTheMessageOtherwise) {
    EXPECT_EQ(runtimeNote(facts(true, true, true, true, "ignored")),
              QStringLiteral("OpenClaw 运行中，可访问 http://127.0.0.1:18789\n当前版本：2026.4.20"));
    EXPECT_EQ(runtimeNote(facts(false, false, false, false, "未检测到可用的便携版 Node 运行时", "")),
              QStringLiteral("未检测到可用的便携版 Node 运行时\n当前版本：未安装"));
}

// An unexpectedExit text follows the message after a colon and a line break, before the version
// line. It also changes the card title, while the primary action stays start because the process
// is not running.
TEST(RuntimeNoteTest, ARuntimeThatEndedOnItsOwnIsShownWithItsLastLines) {
    zanthe::runtime::RuntimeStatus status = facts(true, true, false, false, "OpenClaw 已意外退出");
    status.unexpectedExit = "Error: out of memory";
    EXPECT_EQ(runtimeNote(status), QStringLiteral("OpenClaw 已意外退出：\nError: out of memory\n当前版本：2026.4.20"));
    EXPECT_EQ(buildWorkspaceStatusItem(status, std::nullopt, false).title, "已意外退出");
    EXPECT_EQ(buildWorkspaceStatusItem(status, std::nullopt, false).primaryAction, RuntimeCardAction::start);
}

// The HTML form escapes angle brackets, links only the address in the colour passed as the second
// argument, and turns line breaks into br tags. Text with no address gets no link.
TEST(RuntimeNoteTest, HtmlLinksOnlyTheAddressAndEscapesTheRest) {
    const QString html = runtimeNoteHtml(QStringLiteral("a<b> http://127.0.0.1:18789\nv"), QStringLiteral("#2258b8"));
    EXPECT_EQ(html, QStringLiteral("a&lt;b&gt; <a href=\"http://127.0.0.1:18789\" style=\"color:#2258b8; "
                                   "text-decoration:none;\">http://127.0.0.1:18789</a><br>v"));
    EXPECT_EQ(runtimeNoteHtml(QStringLiteral("OpenClaw 当前未运行\n当前版本：1"), "#fff"),
              QStringLiteral("OpenClaw 当前未运行<br>当前版本：1"));
}

// Open reports that the page was opened; start, stop and restart report only that the request was
// submitted.
TEST(RuntimeNoteTest, NoticesPerAction) {
    EXPECT_EQ(runtimeActionNotice(RuntimeCardAction::open), QStringLiteral("已打开网页界面"));
    EXPECT_EQ(runtimeActionNotice(RuntimeCardAction::start), QStringLiteral("已提交启动"));
    EXPECT_EQ(runtimeActionNotice(RuntimeCardAction::stop), QStringLiteral("已提交停止"));
    EXPECT_EQ(runtimeActionNotice(RuntimeCardAction::restart), QStringLiteral("已提交重启"));
}

// A UserError shows its own message with the surrounding spaces and the trailing newline trimmed.
// Any other std::exception shows what().
TEST(RuntimeNoteTest, ActionErrorsShowTheUsersMessageTrimmedOrTheDescription) {
    EXPECT_EQ(formatRuntimeActionError(zanthe::UserError(QStringLiteral("  未设置模型，请先设置一个模型。\n"))),
              QStringLiteral("未设置模型，请先设置一个模型。"));
    EXPECT_EQ(formatRuntimeActionError(std::runtime_error("boom")), QStringLiteral("boom"));
}

TEST(QuickModelSummaryTest, NoModelsMeansNothingToShowOrSwitch) {
    const QuickModelSummary summary = quickModelSummary({});
    EXPECT_EQ(summary.currentLine, QStringLiteral("当前模型：待设置"));
    EXPECT_EQ(summary.fallbackLine, QStringLiteral("回退模型：暂无回退模型"));
    EXPECT_TRUE(summary.choices.isEmpty());
}

// The alias is trimmed and joined to provider/model with a dash. A whitespace-only alias leaves
// the bare reference, and so does a fallback that names no registered model. The choices here are
// the two registered models, in order.
TEST(QuickModelSummaryTest, DisplayTextsUseAliasesAndBareUnknownReferences) {
    using zanthe::config::ModelConfig;
    using zanthe::config::RegisteredModelConfig;
    const QList<RegisteredModelConfig> models{
        RegisteredModelConfig("openai", "api_key", "openai-api-key", "gpt-5.4", "  主力 ", "k", "", true),
        RegisteredModelConfig("anthropic", "api_key", "apiKey", "claude", "   ", "k", "", true),
    };
    const QuickModelSummary summary = quickModelSummary(
        ModelConfig(QStringLiteral("openai/gpt-5.4"), {QStringLiteral("anthropic/claude"), QStringLiteral("gone/model")},
                    models));
    EXPECT_EQ(summary.currentLine, QStringLiteral("当前模型：主力 - openai/gpt-5.4"));
    EXPECT_EQ(summary.fallbackLine, QStringLiteral("回退模型：anthropic/claude / gone/model"));
    ASSERT_EQ(summary.choices.size(), 2);
    EXPECT_EQ(summary.choices[0].display, QStringLiteral("主力 - openai/gpt-5.4"));
    EXPECT_EQ(summary.choices[1].modelRef, QStringLiteral("anthropic/claude"));
    // A primary reference that names no registered model is not shown as current.
    EXPECT_EQ(quickModelSummary(ModelConfig(QStringLiteral("gone/model"), {}, models)).currentLine,
              QStringLiteral("当前模型：待设置"));
}

// An all-default argument gives the placeholder line and no pills. The fifth flag alone lists one
// platform whose pill is a badge. In the full set, the first platform gets a toggle whose on state
// is separate from its being listed.
TEST(QuickChannelSummaryTest, PlatformsInOrderWithSwitchesAndBadges) {
    const QuickChannelSummary nothing = quickChannelSummary({});
    EXPECT_EQ(nothing.platformLines, QStringLiteral("暂无已设置平台"));
    EXPECT_TRUE(nothing.pills.isEmpty());

    const QuickChannelSummary feishu = quickChannelSummary({false, false, false, false, true});
    EXPECT_EQ(feishu.platformLines, QStringLiteral("飞书"));
    ASSERT_EQ(feishu.pills.size(), 1);
    EXPECT_EQ(feishu.pills[0].kind, PlatformPill::Kind::badge);

    const QuickChannelSummary all = quickChannelSummary({true, false, true, true, true});
    EXPECT_EQ(all.platformLines, QStringLiteral("微信\nTelegram\n飞书"));
    ASSERT_EQ(all.pills.size(), 3);
    EXPECT_EQ(all.pills[0].kind, PlatformPill::Kind::toggle);
    EXPECT_FALSE(all.pills[0].on); // WeChat connected but switched off keeps its pill
    EXPECT_TRUE(all.pills[1].on);
}

} // namespace
