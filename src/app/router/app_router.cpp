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
    location_ = routeTable().contains(path) ? initialLocation : QString::fromLatin1(kInitialLocation);
}

const QStringList& AppRouter::routeTable() {
    static const QStringList table{routes::welcome, routes::workspace, routes::models, routes::channels,
                                   routes::commands, routes::about,    routes::pairing, routes::logs,
                                   routes::updates, routes::settings};
    return table;
}

QString AppRouter::currentPath() const {
    return pathOf(location_);
}

void AppRouter::go(const QString& location) {
    if (!routeTable().contains(pathOf(location))) {
        return;
    }
    location_ = location;
    emit locationChanged(location_);
}

const state::Provider<AppRouter> appRouterProvider{
    {"appRouterProvider"}, [](state::Container&) { return std::make_shared<AppRouter>(); }};

} // namespace zanthe::app
