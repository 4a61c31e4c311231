/*
 * Registers the workspace page under "/workspace" during static initialisation, with a factory
 * that builds WorkspacePage from the container and parent.
 */
#include "app/router/page_registry.h"
#include "features/workspace/presentation/workspace_page.h"

namespace {
const zanthe::app::PageRegistration workspacePage{
    QStringLiteral("/workspace"), [](zanthe::state::Container& container, QWidget* parent) -> QWidget* {
        return new zanthe::workspace::WorkspacePage(container, parent);
    }};
} // namespace
