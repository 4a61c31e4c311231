/*
 * Re-runs _consider whenever the local version or the update manifest changes. _consider waits
 * until both are usable and then marks the shell's prompt as handled before comparing them, so
 * each shell prompts at most once. _showUpdateDialog is a coroutine: it asks, goes to the updates
 * page and runs the launcher update. It checks the shell pointer again after each await.
 */
#include "features/updates/presentation/startup_update_prompt.h"

#include "app/router/app_router.h"
#include "core/updates/providers/update_providers.h"
#include "features/shared/transient_notice.h"
#include "features/shell/app_shell_page.h"
#include "features/updates/presentation/update_info_dialog.h"
#include "features/updates/presentation/updates_page.h"

namespace zanthe::updates {

StartupUpdatePrompt::StartupUpdatePrompt(state::Container& container, shell::AppShellPage* shell)
    : QObject(shell), container_(container), shell_(shell) {
    connect(&container_.watch(localAppVersionProvider), &state::Cell::changed, this, &StartupUpdatePrompt::_consider);
    connect(&container_.watch(updateManifestProvider), &state::Cell::changed, this, &StartupUpdatePrompt::_consider);
    // Values that were already known when watching began count as well.
    QMetaObject::invokeMethod(this, &StartupUpdatePrompt::_consider, Qt::QueuedConnection);
}

void StartupUpdatePrompt::_consider() {
    if (!shell_ || shell_->promptHandled()) {
        return;
    }
    const auto& manifest = container_.watch(updateManifestProvider);
    const QString local = currentText(container_, localAppVersionProvider);
    // Returning without setting the flag lets a later successful manifest or version still prompt.
    if (!manifest.hasValue() || manifest.hasError() || local.isEmpty()) {
        return;
    }
    // The flag is set before the versions are compared, so even matching versions end the
    // prompting for this shell.
    shell_->setPromptHandled(true);
    if (isUpdate(manifest.value()->launcher.version, local)) {
        // The task is not awaited; _consider returns while the dialog waits.
        _showUpdateDialog();
    }
}

QCoro::Task<> StartupUpdatePrompt::_showUpdateDialog() {
    QPointer<shell::AppShellPage> shell = shell_;
    if (!shell) {
        co_return;
    }
    state::Container& container = container_;
    // The release is copied, so a manifest change during the dialog does not alter this run.
    const LauncherRelease release = container.watch(updateManifestProvider).value()->launcher;
    const UpdateInfo info{QStringLiteral("Tidelark更新"), currentText(container, localAppVersionProvider),
                          release.version, release.releaseNotes, true};
    if (!co_await UpdateInfoDialog::ask(shell, info) || !shell) {
        co_return;
    }
    container.read(app::appRouterProvider).go(app::routes::updates);
    const std::optional<QString> url = release.currentPlatformUrl();
    // With no URL for this platform, the user lands on the updates page and no update starts.
    if (!url || url->isEmpty()) {
        co_return;
    }
    const std::optional<QString> failure = co_await runLauncherUpdate(container, release);
    if (failure && shell) {
        // Over the page shown by then (the updates page), like every other notice.
        shared::showTransientNotice(shell->page() ? shell->page() : shell.data(), *failure);
    }
}

} // namespace zanthe::updates
