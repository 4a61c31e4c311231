#pragma once

#include "core/config/services/config_repository.h"
#include "core/runtime/models/runtime_action.h"
#include "core/runtime/models/runtime_status.h"
#include "core/state/cell.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

namespace zanthe::state {
class Container;
}

namespace zanthe::runtime {

// Holds the current runtime observation and runs the runtime actions. Pages watch
// `status()` (connect to its `changed`) and `runtimePendingActionProvider`, and call
// the operations; a failing operation leaves the error in `status()` and throws it.
class RuntimeStatusNotifier : public QObject {
    Q_OBJECT
public:
    // Starts the first observation at once.
    explicit RuntimeStatusNotifier(state::Container& container);

    // Loading, data or error; keeps the last data while an action runs.
    state::AsyncCell<RuntimeStatus>& status() { return status_; }
    // The last observation, or the placeholder before the first one.
    RuntimeStatus current() const { return status_.value().value_or(RuntimeStatus::placeholder()); }
    // What pages show: the last observation, or the placeholder before the first one
    // and while the last observation failed.
    RuntimeStatus shown() const { return status_.hasError() ? RuntimeStatus::placeholder() : current(); }

    // Observes again without a loading state; a failure is thrown and the state
    // stays as it was.
    QCoro::Task<> refresh();
    // Starts the runtime and opens the web UI when it answers; yields what the
    // start kept aside of unreadable configuration documents.
    QCoro::Task<config::KeptCopies> start();
    QCoro::Task<> stop();
    // Restarts the runtime and opens the web UI when it answers; yields as start.
    QCoro::Task<config::KeptCopies> restart();
    // Opens the web UI, then refreshes.
    QCoro::Task<> openWebUi();

private:
    QCoro::Task<config::KeptCopies> _runAction(RuntimeAction action);
    QCoro::Task<> _build();

    QPointer<state::Container> container_;
    state::AsyncCell<RuntimeStatus> status_;
};

} // namespace zanthe::runtime
