/*
 * Pure functions that turn one WelcomeProgress into the welcome page's headings, texts, button
 * labels and actions. Nothing is kept between calls, so the page calls them afresh at every
 * rebuild and click.
 */
#include "features/welcome/domain/welcome_progress.h"

namespace zanthe::welcome {

WelcomeAction primaryAction(const WelcomeProgress& progress) {
    if (!progress.modelReady) {
        return WelcomeAction::goToModels;
    }
    if (!progress.channelReady) {
        return WelcomeAction::goToChannels;
    }
    if (!progress.running) {
        return WelcomeAction::start;
    }
    return WelcomeAction::openWebUi;
}

// starting is checked first, so the label can read "启动中" while primaryAction still yields its own
// choice, such as start once model and channel are ready.
static QString primaryLabel(const WelcomeProgress& progress) {
    if (progress.starting) {
        return QStringLiteral("启动中");
    }
    if (!progress.modelReady) {
        return QStringLiteral("设置模型");
    }
    if (!progress.channelReady) {
        return QStringLiteral("设置消息平台");
    }
    if (progress.running) {
        return QStringLiteral("打开网页界面");
    }
    return QStringLiteral("启动 OpenClaw");
}

// For the missing-step count, a ready model only gives stepsDone 1, so the heading reads "还差 2
// 步就能开始". heroReady is true as soon as the runtime runs, even with model or channel missing.
WelcomeHero welcomeHero(const WelcomeProgress& progress) {
    const bool ready = progress.heroReady();
    return WelcomeHero{
        ready ? QStringLiteral("现在可以直接使用")
              : QStringLiteral("还差 %1 步就能开始").arg(3 - progress.stepsDone()),
        ready ? QStringLiteral("当前基础配置已经齐全，你可以继续启动、检查或调整细节。")
              : QStringLiteral("你不需要懂复杂设置，按照下面的顺序一步步点下去就可以。"),
        primaryLabel(progress),
        primaryAction(progress),
    };
}

// Always three steps in the order model, channel, start; the third step's text changes while a
// start is pending.
QList<WelcomeStep> welcomeSteps(const WelcomeProgress& progress) {
    return {
        {1, QStringLiteral("先设置模型"), QStringLiteral("让 OpenClaw 知道要用哪个模型。"), progress.modelReady,
         WelcomeAction::goToModels},
        {2, QStringLiteral("设置消息平台"), QStringLiteral("设置你想跟 OpenClaw 对话的聊天软件。"),
         progress.channelReady, WelcomeAction::goToChannels},
        {3, QStringLiteral("最后启动服务"),
         progress.starting ? QStringLiteral("正在启动 OpenClaw，请稍候 Web UI 就绪。")
                           : QStringLiteral("完成前两步后，再一键启动。"),
         progress.running, WelcomeAction::start},
    };
}

// running takes precedence over starting; when neither holds, the summary offers start.
WelcomeReadySummary welcomeReadySummary(const WelcomeProgress& progress) {
    if (progress.running) {
        return {ReadySummaryIcon::checkCircle, QStringLiteral("现在可以直接使用"),
                QStringLiteral("OpenClaw 已经在运行，你可以直接打开网页界面，或者进入工作台查看当前状态。"),
                QStringLiteral("打开网页界面"), WelcomeAction::openWebUi};
    }
    if (progress.starting) {
        return {ReadySummaryIcon::rocket, QStringLiteral("基础设置已经完成"),
                QStringLiteral("OpenClaw 正在启动，请稍候 Web UI 就绪。"), QStringLiteral("启动中"),
                WelcomeAction::start};
    }
    return {ReadySummaryIcon::rocket, QStringLiteral("基础设置已经完成"),
            QStringLiteral("现在只差启动 OpenClaw。启动后就可以直接打开网页界面开始使用。"),
            QStringLiteral("启动 OpenClaw"), WelcomeAction::start};
}

} // namespace zanthe::welcome
