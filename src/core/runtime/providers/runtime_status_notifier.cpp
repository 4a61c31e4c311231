/*
 * Keeps the runtime status cell in step with the controller and wraps each runtime action. The
 * constructor registers an exit observer and starts an unawaited first read. start, stop and
 * restart all go through _runAction. It marks the pending action, puts the cell into loading, runs
 * the controller call, reads the status again and clears the pending action whether or not the
 * call failed. After each wait, a coroutine touches the notifier only if a QPointer to it is still
 * set, since it may be destroyed while suspended.
 */
#include "core/runtime/providers/runtime_status_notifier.h"

#include "core/errors/user_error.h"
#include "core/runtime/providers/runtime_providers.h"

namespace zanthe::runtime {

RuntimeStatusNotifier::RuntimeStatusNotifier(state::Container& container) : container_(&container) {
    // A runtime that ends on its own is shown at once, not at the next action.
    container.read(runtimeControllerProvider).setExitObserver([self = QPointer<RuntimeStatusNotifier>(this)] {
        // The QPointer guards against the controller calling back after this notifier has been
        // destroyed.
        if (self) {
            self->_build();  // not awaited; reports into the state
        }
    });
    // Not awaited: the first observation reports into the state.
    _build();
}

QCoro::Task<> RuntimeStatusNotifier::_build() {
    QPointer<RuntimeStatusNotifier> self(this);
    // Unlike refresh, a failure here is stored in the cell as an error instead of escaping,
    // because no caller awaits this task.
    try {
        RuntimeStatus status = co_await container_->read(runtimeControllerProvider).readStatus();
        if (self) {
            status_.setValue(std::move(status));
        }
    } catch (const std::exception& error) {
        if (self) {
            status_.setError(describeError(error));
        }
    }
}

QCoro::Task<> RuntimeStatusNotifier::refresh() {
    QPointer<RuntimeStatusNotifier> self(this);
    RuntimeStatus status = co_await container_->read(runtimeControllerProvider).readStatus();
    if (self) {
        status_.setValue(std::move(status));
    }
}

QCoro::Task<config::KeptCopies> RuntimeStatusNotifier::start() { co_return co_await _runAction(RuntimeAction::start); }

QCoro::Task<> RuntimeStatusNotifier::stop() { co_await _runAction(RuntimeAction::stop); }

QCoro::Task<config::KeptCopies> RuntimeStatusNotifier::restart() {
    co_return co_await _runAction(RuntimeAction::restart);
}

QCoro::Task<> RuntimeStatusNotifier::openWebUi() {
    co_await container_->read(runtimeControllerProvider).openWebUi();
    co_await refresh();
}

QCoro::Task<config::KeptCopies> RuntimeStatusNotifier::_runAction(RuntimeAction action) {
    QPointer<RuntimeStatusNotifier> self(this);
    QPointer<state::Container> container = container_;
    // Set before the first wait, so pages see the action as under way at once. Both the success
    // and the failure path clear it below.
    container->state(runtimePendingActionProvider).set(action);
    status_.setLoading();

    std::exception_ptr failure;
    config::KeptCopies kept;
    try {
        RuntimeController& controller = container->read(runtimeControllerProvider);
        switch (action) {
        case RuntimeAction::start: kept = co_await controller.start(); break;
        case RuntimeAction::stop: co_await controller.stop(); break;
        case RuntimeAction::restart: kept = co_await controller.restart(); break;
        }
        RuntimeStatus status = co_await controller.readStatus();
        // After a successful start the browser opens on the web UI by itself.
        if (action != RuntimeAction::stop && status.webUiReady) {
            co_await controller.openWebUi();
        }
        if (self) {
            status_.setValue(std::move(status));
        }
    } catch (const std::exception& error) {
        // The exception is kept and rethrown only after the pending action is cleared, so a
        // failing action never leaves that state set.
        failure = std::current_exception();
        if (self) {
            status_.setError(describeError(error));
        }
    }
    if (container) {
        container->state(runtimePendingActionProvider).set(std::nullopt);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return kept;
}

} // namespace zanthe::runtime
