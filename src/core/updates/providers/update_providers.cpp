/*
 * Wires the update service into the state container. A plain provider holds the service,
 * asynchronous providers wrap its read-only operations, and two state providers carry the progress
 * line of launcher and runtime work. The status functions watch those cells, which starts their
 * first computation, and turn them into card texts. Runtime update and rollback go through
 * withRuntimeStopped: it stops a running runtime, runs the service operation with progress going
 * into runtimeUpdateProgressProvider, then invalidates the version, rollback and manifest
 * providers, and starts the runtime again if it had been running.
 */
#include "core/updates/providers/update_providers.h"

#include "core/channels/providers/telegram_pairing_providers.h"
#include "core/channels/providers/wechat_plugin_providers.h"
#include "core/config/providers/config_providers.h"
#include "core/errors/user_error.h"
#include "core/models/center/model_center_controller.h"
#include "core/project/project_providers.h"
#include "core/runtime/providers/runtime_providers.h"
#include "core/updates/services/local_update_service.h"

namespace zanthe::updates {

const state::Provider<UpdateService> updateServiceProvider{
    {"updateServiceProvider"},
    [](state::Container& container) -> std::shared_ptr<UpdateService> {
        // The service is built on the container's project context and configuration repository
        // instances, with the constructor's third argument left at its default.
        return std::make_shared<LocalUpdateService>(container.instance(project::projectContextServiceProvider),
                                                    container.instance(config::configRepositoryProvider));
    },
};

namespace {

// An asynchronous provider over one operation of the service.
template <typename T>
state::AsyncProvider<T> serviceValue(const char* name, QCoro::Task<T> (UpdateService::*operation)()) {
    // The provider captures only the member pointer. Each computation fetches the service from the
    // container afresh, so an overridden or re-created service is used by later computations.
    return state::AsyncProvider<T>{
        {name},
        [operation](state::Container& container) -> QCoro::Task<T> {
            const std::shared_ptr<UpdateService> service = container.instance(updateServiceProvider);
            // The local shared_ptr keeps the service alive across the await.
            co_return co_await ((*service).*operation)();
        },
    };
}

// Sets the progress provider and clears it again when the operation ends.
class ProgressScope {
public:
    // The text is set in the constructor, so isUpdateBusy sees the operation as busy from its
    // first step.
    ProgressScope(state::Container& container, const state::StateProvider<std::optional<QString>>& provider,
                  QString text)
        : container_(&container), provider_(provider) {
        set(std::move(text));
    }
    // Clearing to none on destruction marks the operation idle again however the coroutine ends,
    // by return or by exception. The QPointer skips this when the container is already gone.
    ~ProgressScope() {
        if (container_) {
            container_->state(provider_).set(std::nullopt);
        }
    }
    void set(QString text) {
        if (container_) {
            container_->state(provider_).set(std::move(text));
        }
    }
    // The callback copies the QPointer and refers to the provider, a namespace-level constant. A
    // callback invoked after the container was destroyed does nothing.
    ProgressCallback callback() {
        return [container = container_, &provider = provider_](const QString& text) {
            if (container) {
                container->state(provider).set(text);
            }
        };
    }

private:
    QPointer<state::Container> container_;
    const state::StateProvider<std::optional<QString>>& provider_;
};

// Stops the runtime when a fresh look finds it running; yields whether it ran.
QCoro::Task<bool> stopRuntimeIfRunning(state::Container& container, ProgressScope& progress) {
    // refresh is awaited before current() is read, so the decision rests on a fresh status rather
    // than a cached one.
    std::shared_ptr<runtime::RuntimeStatusNotifier> notifier = container.instance(runtime::runtimeStatusProvider);
    co_await notifier->refresh();
    if (!notifier->current().running) {
        co_return false;
    }
    // The progress line shows the stopping text only when there is something to stop.
    progress.set(texts::stoppingRuntime);
    co_await notifier->stop();
    co_return true;
}

// Takes a QPointer rather than a reference because it runs after awaited work, during which the
// container may have been destroyed; in that case nothing is done.
QCoro::Task<> afterRuntimeChange(QPointer<state::Container> container, bool restart) {
    if (!container) {
        co_return;
    }
    // These three invalidations recompute in the background the new local runtime version, whether
    // a rollback set exists, and the manifest for a fresh status comparison.
    container->invalidate(localRuntimeVersionProvider);
    container->invalidate(hasRuntimeRollbackProvider);
    container->invalidate(updateManifestProvider);
    std::shared_ptr<runtime::RuntimeStatusNotifier> notifier = container->instance(runtime::runtimeStatusProvider);
    if (restart) {
        // Started again without opening the browser: the user did not ask for it.
        std::shared_ptr<runtime::RuntimeController> controller = container->instance(runtime::runtimeControllerProvider);
        co_await controller->start();
    }
    // The refresh runs in both cases, so the shown status matches the runtime whether it was
    // restarted or left stopped.
    co_await notifier->refresh();
}

} // namespace

// Each of these wraps one service operation; watching one starts its first computation.
const state::AsyncProvider<UpdateManifest> updateManifestProvider =
    serviceValue<UpdateManifest>("updateManifestProvider", &UpdateService::checkForUpdates);
const state::AsyncProvider<QString> localAppVersionProvider =
    serviceValue<QString>("localAppVersionProvider", &UpdateService::readLocalAppVersion);
const state::AsyncProvider<QString> localRuntimeVersionProvider =
    serviceValue<QString>("localRuntimeVersionProvider", &UpdateService::readLocalRuntimeVersion);
const state::AsyncProvider<bool> hasLauncherRollbackProvider =
    serviceValue<bool>("hasLauncherRollbackProvider", &UpdateService::hasLauncherRollback);
const state::AsyncProvider<bool> hasRuntimeRollbackProvider =
    serviceValue<bool>("hasRuntimeRollbackProvider", &UpdateService::hasRuntimeRollback);

// Both start as none, which isUpdateBusy reads as idle.
const state::StateProvider<std::optional<QString>> launcherUpdateProgressProvider{
    {"launcherUpdateProgressProvider"},
    [](state::Container&) { return std::optional<QString>(); },
};
const state::StateProvider<std::optional<QString>> runtimeUpdateProgressProvider{
    {"runtimeUpdateProgressProvider"},
    [](state::Container&) { return std::optional<QString>(); },
};

QString releaseStatusText(const state::AsyncCell<UpdateManifest>& manifest, const QString& releaseVersion,
                          const std::optional<QString>& localVersion) {
    // An error is reported first, then a manifest that has no value yet; only after both checks is
    // the local version looked at.
    if (manifest.hasError()) {
        return texts::checkFailed;
    }
    if (!manifest.hasValue()) {
        return texts::checking;
    }
    // A local version of none means its read is still running and shows the checking text. An
    // empty or blank one means the read ended without a version and shows "--"; for example,
    // localValue yields QString() after a failed read.
    const QString local = localVersion.value_or(QString()).trimmed();
    if (local.isEmpty()) {
        return localVersion ? texts::unknownVersion : texts::checking;
    }
    // Example: release "2.1.0" against local "2.0.0" gives "发现新版本: 2.1.0".
    return isUpdate(releaseVersion, local) ? texts::newVersion + QStringLiteral(": ") + releaseVersion
                                           : texts::upToDate;
}

namespace {

// Maps the cell's three states onto what releaseStatusText expects: a value as itself, an error as
// an empty string, and a first read still loading as none.
std::optional<QString> localValue(state::Container& container, const state::AsyncProvider<QString>& provider) {
    const state::AsyncCell<QString>& cell = container.watch(provider);
    if (cell.hasValue()) {
        return *cell.value();
    }
    // A failed read is an unknown version; a first read still running is not known yet.
    return cell.hasError() ? std::optional<QString>(QString()) : std::nullopt;
}

} // namespace

QString launcherStatusText(state::Container& container) {
    const auto& manifest = container.watch(updateManifestProvider);
    // Before the manifest has a value the release version is empty, but releaseStatusText returns
    // before comparing it.
    const QString version = manifest.hasValue() ? manifest.value()->launcher.version : QString();
    return releaseStatusText(manifest, version, localValue(container, localAppVersionProvider));
}

QString runtimeStatusText(state::Container& container) {
    const auto& manifest = container.watch(updateManifestProvider);
    const QString version = manifest.hasValue() ? manifest.value()->runtime.version : QString();
    return releaseStatusText(manifest, version, localValue(container, localRuntimeVersionProvider));
}

// A loading cell and a failed cell both give an empty string.
QString currentText(state::Container& container, const state::AsyncProvider<QString>& provider) {
    const state::AsyncCell<QString>& cell = container.watch(provider);
    return cell.hasValue() ? *cell.value() : QString();
}

// Either progress line being set counts as busy.
bool isUpdateBusy(state::Container& container) {
    return container.state(launcherUpdateProgressProvider).value().has_value()
        || container.state(runtimeUpdateProgressProvider).value().has_value();
}

namespace {

// Runs `work` on a stopped runtime: a running one is stopped first and started
// again afterwards, also when the work failed (the folders are then as before).
QCoro::Task<> withRuntimeStopped(state::Container& container, QString startText,
                                 std::function<QCoro::Task<>(ProgressCallback)> work) {
    // The guard survives a possible destruction of the container during the awaits below, and it
    // is handed on to afterRuntimeChange.
    QPointer<state::Container> guard(&container);
    ProgressScope progress(container, runtimeUpdateProgressProvider, startText);
    const bool wasRunning = co_await stopRuntimeIfRunning(container, progress);
    // Puts the start text back after stopRuntimeIfRunning may have replaced it with the stopping
    // text.
    progress.set(startText);
    // The work's failure is held rather than thrown at once, so afterRuntimeChange still runs and
    // a runtime that was stopped is started again.
    std::exception_ptr failure;
    try {
        ProgressCallback onProgress = progress.callback();
        co_await work(std::move(onProgress));
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await afterRuntimeChange(guard, wasRunning);
    } catch (...) {
        // A failure of the work takes precedence over one from afterRuntimeChange. The latter is
        // thrown only when the work itself succeeded.
        if (!failure) {
            failure = std::current_exception();
        }
    }
    // The ProgressScope is destroyed as the coroutine ends, after this rethrow or a normal return,
    // which clears the progress line.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace

QCoro::Task<> runRuntimeUpdate(state::Container& container, RuntimeRelease release) {
    // Checked before anything is stopped, so a release without an archive leaves the runtime
    // untouched.
    if (release.url.isEmpty()) {
        throw UserError(texts::noPackage);
    }
    const std::shared_ptr<UpdateService> service = container.instance(updateServiceProvider);
    // The service pointer and the release are captured by value, so the lambda owns what it needs
    // for as long as withRuntimeStopped holds it.
    std::function<QCoro::Task<>(ProgressCallback)> work = [service, release](ProgressCallback onProgress) {
        return service->downloadAndInstallRuntime(release.url, release.sha256, std::move(onProgress));
    };
    co_await withRuntimeStopped(container, texts::installing, std::move(work));
}

QCoro::Task<> runRuntimeRollback(state::Container& container) {
    const std::shared_ptr<UpdateService> service = container.instance(updateServiceProvider);
    std::function<QCoro::Task<>(ProgressCallback)> work = [service](ProgressCallback onProgress) {
        return service->rollbackRuntime(std::move(onProgress));
    };
    co_await withRuntimeStopped(container, texts::rollingBack, std::move(work));
}

// Each of these is invalidated according to its kind: an asynchronous provider recomputes, and a
// plain one is re-created on its next read unless it is overridden.
void invalidateConfigurationState(state::Container& container) {
    container.invalidate(config::configSnapshotProvider);
    container.invalidate(channels::telegramConfigProvider);
    container.invalidate(channels::wechatPluginStatusProvider);
    container.invalidate(models::modelCenterControllerProvider);
}

} // namespace zanthe::updates
