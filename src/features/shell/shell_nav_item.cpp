/*
 * Holds the sidebar's entries in one function-local static list, built on the first call and
 * returned by reference after that. The sidebar walks it in order and makes one tile per entry, so
 * the order here is the order on screen.
 */
#include "features/shell/shell_nav_item.h"

#include "app/router/app_router.h"

namespace zanthe::shell {

const QList<ShellNavItem>& shellNavItems() {
    static const QList<ShellNavItem> items{
        {QStringLiteral("欢迎"), QStringLiteral("waving_hand"), app::routes::welcome},
        {QStringLiteral("工作台"), QStringLiteral("dashboard_customize"), app::routes::workspace},
        {QStringLiteral("模型中心"), QStringLiteral("psychology"), app::routes::models},
        {QStringLiteral("消息平台"), QStringLiteral("hub"), app::routes::channels},
        {QStringLiteral("快捷指令"), QStringLiteral("terminal"), app::routes::commands},
        {QStringLiteral("更新维护"), QStringLiteral("system_update"), app::routes::updates},
        {QStringLiteral("关于"), QStringLiteral("info"), app::routes::about},
    };
    return items;
}

} // namespace zanthe::shell
