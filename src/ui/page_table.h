#pragma once

#include "app/router/page_table.h"

namespace zanthe::ui {

// The page of every route of the application, in one list. A route whose page is
// not built yet shows an empty surface.
const app::PageTable& pageTable();

} // namespace zanthe::ui
