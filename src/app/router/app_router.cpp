/*
 * Holds the current location as a string and accepts only locations whose URL path is in the route
 * list. Query parts are kept but play no part in matching.
 */
#include "app/router/app_router.h"

#include <QUrl>

namespace zanthe::app {

namespace {

QString pathOf(const QString& location) {
    return QUrl(location).path();
}

} // namespace

AppRouter::AppRouter(QString initialLocation, QObject* parent) : QObject(parent) {
    // The platform's default route "/" means the application's own initial location.
    const QString path = pathOf(initialLocation);
    // An unknown path such as "/" falls back to the initial location. "/logs?x=1" is kept whole
    // because its path "/logs" is a route.
    location_ = routes::all().contains(path) ? initialLocation : QString::fromLatin1(kInitialLocation);
}

QString AppRouter::currentPath() const {
    return pathOf(location_);
}

void AppRouter::go(const QString& location) {
    if (!routes::all().contains(pathOf(location))) {
        Q_ASSERT_X(false, "AppRouter::go", qPrintable(QStringLiteral("no route for %1").arg(location)));
        qWarning("AppRouter: no route for %s", qPrintable(location));
        return;
    }
    location_ = location;
    // Emitted on every accepted go, even to the current location.
    emit locationChanged(location_);
}

const state::Provider<AppRouter> appRouterProvider{
    {"appRouterProvider"}, [](state::Container&) { return std::make_shared<AppRouter>(); }};

} // namespace zanthe::app
