/*
 * Defines the fixed texts of the settings page and builds the page from them.
 * SettingsActionCard::all holds three entries, content() maps one entry onto the shared
 * ActionCardContent shape, and the SettingsPage constructor adds one ActionCard per entry, in list
 * order, to a wide scrolling column. No button is connected to anything, so the cards only
 * display.
 */
#include "features/settings/presentation/settings_page.h"

#include "app/router/app_router.h"
#include "features/shared/page_content_layout.h"

#include <QVBoxLayout>

namespace zanthe::settings {

const QList<SettingsActionCard>& SettingsActionCard::all() {
    // A function-local static built on the first call; every later call returns the same list by
    // reference. Each brace initialiser fills the nine fields in declaration order: icon, title,
    // description, two label/value pairs, then the two button labels.
    static const QList<SettingsActionCard> cards{
        {QStringLiteral("palette"), QStringLiteral("界面与语言"),
         QStringLiteral("优先收录日间 / 夜间主题，默认语言和后续多语言入口。"), QStringLiteral("当前主题"),
         QStringLiteral("已支持日间 / 夜间切换"), QStringLiteral("当前语言"), QStringLiteral("默认中文，预留多语言结构"),
         QStringLiteral("调整界面设置"), QStringLiteral("查看多语言规划")},
        {QStringLiteral("folder_open"), QStringLiteral("路径与存储"),
         QStringLiteral("后续会在这里集中管理 config、logs、workspace 以及运行时目录的位置。"),
         QStringLiteral("当前策略"), QStringLiteral("以新项目根目录为主"), QStringLiteral("核心目录"),
         QStringLiteral("config / config/state / config/state/workspace / logs / openclaw"),
         QStringLiteral("查看当前路径"), QStringLiteral("打开项目目录")},
        {QStringLiteral("tune"), QStringLiteral("桌面行为"),
         QStringLiteral("收录启动后自动打开 Web UI、窗口默认尺寸、主窗口行为等与使用体验相关的选项。"),
         QStringLiteral("当前系统行为"), QStringLiteral("已有自定义标题栏和 Web UI 打开逻辑"),
         QStringLiteral("后续会接入"), QStringLiteral("开机行为 / 记住窗口 / 默认动作"), QStringLiteral("查看桌面行为"),
         QStringLiteral("调整默认体验")},
    };
    return cards;
}

shared::ActionCardContent SettingsActionCard::content() const {
    // The two label/value pairs become the card's two fact pills, first pair on the left or on
    // top.
    return {icon,
            title,
            description,
            {shared::CardFact{firstLabel, firstValue}, shared::CardFact{secondLabel, secondValue}},
            primaryLabel,
            secondaryLabel};
}

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsPage"));
    auto* frame = new shared::PageContentLayout(shared::PageContentWidth::wide,
                                                shared::PageContentLayout::Scrolling::vertical, this);
    QWidget* body = frame->content();
    QVBoxLayout* cards = frame->makeColumn();
    for (const SettingsActionCard& card : SettingsActionCard::all()) {
        // No below block is passed, so each card holds only its lead and its two buttons.
        auto* widget = new shared::ActionCard(card.content(), nullptr, body);
        widget->setObjectName(QStringLiteral("settingsActionCard"));
        cards->addWidget(widget);
    }

    frame->fill(this);
}

} // namespace zanthe::settings
