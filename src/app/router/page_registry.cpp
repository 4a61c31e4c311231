/*
 * Keeps a process-wide table from route to page factory. PageRegistration objects fill it as they
 * are constructed, and pageFactoryFor reads it.
 */
#include "app/router/page_registry.h"

#include <QHash>

namespace zanthe::app {

namespace {

QHash<QString, PageFactory>& factories() {
    // Built on first use, so registrations run from other files' initialisers find it ready.
    static QHash<QString, PageFactory> table;
    return table;
}

} // namespace

PageRegistration::PageRegistration(const QString& route, PageFactory factory) {
    // QHash::insert replaces, so a later registration of the same route wins.
    factories().insert(route, std::move(factory));
}

PageRegistration::PageRegistration(const QString& route, std::function<QWidget*(state::Container&)> factory)
    : PageRegistration(route, [factory = std::move(factory)](state::Container& container, QWidget*) {
          return factory(container);
      }) {}

PageFactory pageFactoryFor(const QString& route) {
    // An unknown route gives an empty function.
    return factories().value(route);
}

} // namespace zanthe::app
