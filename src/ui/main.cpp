#include "ui/main.h"

#include "ui/zanthe_app.h"
#include "app/app_settings.h"
#include "app/host/window_options.h"
#include "app/router/routes.h"
#include "core/errors/user_error.h"
#include "core/runtime/services/plugin_host_links.h"
#include "core/runtime/services/runtime_permissions.h"
#include "features/shared/after_first_frame.h"
#include "features/shell/app_shell_page.h"

#include <QApplication>
#include <QMessageBox>

namespace zanthe::ui {

QCoro::Task<ZantheApp*> runApp(app::HostPlugins plugins, project::ProjectContextService::Origin origin,
                               bool warmUpPages) {
    app::registerHostPlugins(plugins);

    // Used by the entry only; the application's services resolve through their own.
    project::ProjectContextService context(origin);
    const project::ProjectPaths paths = co_await context.resolve();
    co_await runtime::ensurePortableRuntimePermissions(paths);
    co_await runtime::ensurePortablePluginHostLinks(paths);

    app::showWindow(*plugins.windowManager, *plugins.screenInfo, app::WindowOptions{});

    // The container lives for the whole run, beside the application object.
    auto* container = new state::Container(QCoreApplication::instance());
    auto* root = new ZantheApp(*container);
    plugins.windowManager->setContent(root);
    if (warmUpPages) {
        // Not the about page: building it fetches the community image from the network,
        // which is for the user to cause by opening it.
        QStringList routes = app::routes::all();
        routes.removeAll(app::routes::about);
        shared::afterFirstFrame(root, [root, routes] { root->shell()->warmUpPages(routes); });
    }
    co_return root;
}

QCoro::Task<ZantheApp*> startApp(app::HostPlugins plugins, bool warmUpPages) {
    try {
        co_return co_await runApp(std::move(plugins), project::ProjectContextService::Origin::current(), warmUpPages);
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QString::fromLatin1(app::kApplicationTitle), describeError(error));
        QCoreApplication::exit(1);
    }
    co_return nullptr;
}

} // namespace zanthe::ui
