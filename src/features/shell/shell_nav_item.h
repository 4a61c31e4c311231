#pragma once

#include <QList>
#include <QString>

namespace zanthe::shell {

// One sidebar entry: its label, its Material Icons ligature and its route.
struct ShellNavItem {
    QString label;
    QString icon;
    QString route;
};

// The sidebar's seven entries, top to bottom. "/pairing", "/logs" and "/settings"
// have none.
const QList<ShellNavItem>& shellNavItems();

} // namespace zanthe::shell
