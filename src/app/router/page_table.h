#pragma once

#include "core/state/container.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

namespace zanthe::app {

// Builds the page of one route inside `parent` (the shell's page host). The shell
// calls it each time the route is shown and deletes the page when another route is
// shown; the page reads shared data from the container it is given.
using PageFactory = std::function<QWidget*(state::Container& container, QWidget* parent)>;

// The page of every route. The application's table is one explicit list beside the
// root (ui/page_table.cpp), so a page that is left out is a visible omission there.
using PageTable = QHash<QString, PageFactory>;

} // namespace zanthe::app
