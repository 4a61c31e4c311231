#pragma once

#include "core/state/container.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace zanthe::app {

// Builds the page of one route. The shell calls it each time the route is shown and
// deletes the page when another route is shown; the page reads shared data from the
// container it is given.
using PageFactory = std::function<QWidget*(state::Container& container, QWidget* parent)>;

// Pages plug themselves into the router from their own folder, with one line in a
// .cpp file of that folder (the shared library runs it when it is loaded):
//
//   #include "app/router/page_registry.h"
//   const zanthe::app::PageRegistration logsPage{zanthe::app::routes::logs,
//       [](zanthe::state::Container& c) -> QWidget* { return new LogsPage(c); }};
//
// A factory may also take the page's parent and create the page there, which
// saves moving the finished page under the application's style sheet:
//   [](zanthe::state::Container& c, QWidget* parent) -> QWidget* { return new LogsPage(parent); }
//
// A route without a registered page shows an empty content surface.
struct PageRegistration {
    PageRegistration(const QString& route, PageFactory factory);
    PageRegistration(const QString& route, std::function<QWidget*(state::Container& container)> factory);
};

// The factory registered for `route`, or an empty function.
PageFactory pageFactoryFor(const QString& route);

} // namespace zanthe::app
