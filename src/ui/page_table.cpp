/*
 * Maps each route to a factory that builds its page. Two small templates produce the factories:
 * withContainer passes the state container to the page's constructor, and plain passes only the
 * parent, for pages built without it. The table is a function-local static, built on the first
 * call and returned by reference after that.
 */
#include "ui/page_table.h"

#include "app/router/routes.h"
#include "features/about/presentation/about_page.h"
#include "features/channels/presentation/channels_page.h"
#include "features/commands/presentation/commands_page.h"
#include "features/logs/presentation/logs_page.h"
#include "features/models/presentation/models_page.h"
#include "features/pairing/presentation/pairing_page.h"
#include "features/settings/presentation/settings_page.h"
#include "features/updates/presentation/updates_page.h"
#include "features/welcome/presentation/welcome_page.h"
#include "features/workspace/presentation/workspace_page.h"

namespace zanthe::ui {

namespace {

// A page that needs the container.
template <typename Page>
app::PageFactory withContainer() {
    // The lambda captures nothing. The new page is given the parent, which owns it as a Qt child.
    return [](state::Container& container, QWidget* parent) -> QWidget* { return new Page(container, parent); };
}

// A page that shows fixed content.
template <typename Page>
app::PageFactory plain() {
    // The container is accepted and ignored, so both kinds of page share one PageFactory
    // signature.
    return [](state::Container&, QWidget* parent) -> QWidget* { return new Page(parent); };
}

} // namespace

const app::PageTable& pageTable() {
    namespace routes = app::routes;
    // About and settings are the only pages built with plain; every other route gets the
    // container.
    static const app::PageTable table{
        {routes::welcome, withContainer<welcome::WelcomePage>()},
        {routes::workspace, withContainer<workspace::WorkspacePage>()},
        {routes::models, withContainer<models::ModelsPage>()},
        {routes::channels, withContainer<channels::ChannelsPage>()},
        {routes::commands, withContainer<commands::CommandsPage>()},
        {routes::about, plain<about::AboutPage>()},
        {routes::pairing, withContainer<pairing::PairingPage>()},
        {routes::logs, withContainer<logs::LogsPage>()},
        {routes::updates, withContainer<updates::UpdatesPage>()},
        {routes::settings, plain<settings::SettingsPage>()},
    };
    return table;
}

} // namespace zanthe::ui
