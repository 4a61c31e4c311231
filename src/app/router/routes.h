#pragma once

#include <QString>
#include <QStringList>

namespace zanthe::app::routes {

// The ten routes, all shown inside the shell. Every path in the application is
// spelled through these names.
inline const QString welcome = QStringLiteral("/welcome");
inline const QString workspace = QStringLiteral("/workspace");
inline const QString models = QStringLiteral("/models");
inline const QString channels = QStringLiteral("/channels");
inline const QString commands = QStringLiteral("/commands");
inline const QString about = QStringLiteral("/about");
inline const QString pairing = QStringLiteral("/pairing");
inline const QString logs = QStringLiteral("/logs");
inline const QString updates = QStringLiteral("/updates");
inline const QString settings = QStringLiteral("/settings");

// Every route, in the order of the route table.
inline const QStringList& all() {
    static const QStringList table{welcome, workspace, models, channels, commands,
                                   about,   pairing,   logs,   updates,  settings};
    return table;
}

} // namespace zanthe::app::routes
