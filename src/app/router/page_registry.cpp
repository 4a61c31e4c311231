#include "app/router/page_registry.h"

#include <QHash>

namespace zanthe::app {

namespace {

QHash<QString, PageFactory>& factories() {
    static QHash<QString, PageFactory> table;
    return table;
}

} // namespace

PageRegistration::PageRegistration(const QString& route, PageFactory factory) {
    factories().insert(route, std::move(factory));
}

PageFactory pageFactoryFor(const QString& route) {
    return factories().value(route);
}

} // namespace zanthe::app
