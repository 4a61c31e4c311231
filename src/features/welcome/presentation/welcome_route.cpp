/*
 * Defines a namespace-scope PageRegistration that pairs the "/welcome" path with a factory
 * building a WelcomePage under the given parent.
 */
#include "app/router/page_registry.h"
#include "features/welcome/presentation/welcome_page.h"

namespace {
const zanthe::app::PageRegistration welcomePage{
    QStringLiteral("/welcome"), [](zanthe::state::Container& container, QWidget* parent) -> QWidget* {
        return new zanthe::welcome::WelcomePage(container, parent);
    }};
} // namespace
