/*
 * Gives the build's website address, and its host name or the whole address when none parses.
 */
#include "app/app_settings.h"

#include <QUrl>

namespace zanthe::app {

QString officialWebsiteUrl() {
    return QStringLiteral(ZANTHE_WEBSITE_URL);
}

QString officialWebsiteHost() {
    const QString host = QUrl(officialWebsiteUrl()).host();
    return host.isEmpty() ? officialWebsiteUrl() : host;
}

} // namespace zanthe::app
