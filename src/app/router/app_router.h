#pragma once

#include "app/router/routes.h"
#include "core/state/container.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zanthe::app {

// The path router. Going to a location replaces the current one: there is no back
// stack between pages. Pages navigate with
//   container.read(appRouterProvider).go(routes::logs);
class AppRouter : public QObject {
    Q_OBJECT
public:
    static constexpr auto kInitialLocation = "/welcome";

    explicit AppRouter(QString initialLocation = QString::fromLatin1(kInitialLocation), QObject* parent = nullptr);

    // The location as given ("/logs?x=1"), and its path part ("/logs").
    const QString& location() const { return location_; }
    QString currentPath() const;

    // Shows `location`. Going to a path that is not a route is a programming error:
    // it stops a debug build and is ignored with a warning otherwise.
    void go(const QString& location);

signals:
    void locationChanged(const QString& location);

private:
    QString location_;
};

// The application's router, created once with the initial location.
extern const state::Provider<AppRouter> appRouterProvider;

} // namespace zanthe::app
