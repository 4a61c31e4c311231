/*
 * Registers the "/commands" route at static initialisation, with a factory that builds a
 * CommandsPage under the given parent.
 */
#include "app/router/page_registry.h"
#include "features/commands/presentation/commands_page.h"

namespace {
const zanthe::app::PageRegistration commandsPage{
    QStringLiteral("/commands"), [](zanthe::state::Container& container, QWidget* parent) -> QWidget* {
        return new zanthe::commands::CommandsPage(container, parent);
    }};
} // namespace
