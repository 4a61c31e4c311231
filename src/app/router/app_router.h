#pragma once

#include "core/state/container.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zanthe::app {

// The ten routes, all shown inside the shell.
namespace routes {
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
} // namespace routes

// The path router. Going to a location replaces the current one: there is no back
// stack between pages. Pages navigate with
//   container.read(appRouterProvider).go(routes::logs);
class AppRouter : public QObject {
    Q_OBJECT
public:
    static constexpr auto kInitialLocation = "/welcome";

    explicit AppRouter(QString initialLocation = QString::fromLatin1(kInitialLocation), QObject* parent = nullptr);

    // Every route, in the order of the route table.
    static const QStringList& routeTable();

    // The location as given ("/logs?x=1"), and its path part ("/logs").
    const QString& location() const { return location_; }
    QString currentPath() const;

    // Shows `location`. Unknown paths are ignored.
    void go(const QString& location);

signals:
    void locationChanged(const QString& location);

private:
    QString location_;
};

// The application's router, created once with the initial location.
extern const state::Provider<AppRouter> appRouterProvider;

} // namespace zanthe::app
