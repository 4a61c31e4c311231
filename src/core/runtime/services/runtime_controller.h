#pragma once

#include "core/config/services/config_repository.h"
#include "core/runtime/models/runtime_status.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace zanthe::runtime {

// Starts, stops, restarts and observes the OpenClaw gateway, and opens its web UI.
// Pages reach it through RuntimeStatusNotifier.
class RuntimeController {
public:
    virtual ~RuntimeController() = default;

    // Never fails for a missing runtime; only for unexpected file system errors.
    virtual QCoro::Task<RuntimeStatus> readStatus() = 0;
    // Creates logs/ and config/ and regenerates config/openclaw.json; yields the
    // copies kept of documents it could not read (config::describeKeptCopies).
    virtual QCoro::Task<config::KeptCopies> initializeRuntime() = 0;
    // Completes when the web UI answers; throws UserError otherwise. Yields what the
    // regeneration before the start kept aside (nothing when a runtime already ran).
    virtual QCoro::Task<config::KeptCopies> start() = 0;
    // Completes when the web UI no longer answers or the waits have run out.
    virtual QCoro::Task<> stop() = 0;
    // As stop, then start.
    virtual QCoro::Task<config::KeptCopies> restart() = 0;
    // Completes once the browser opener has started.
    virtual QCoro::Task<> openWebUi() = 0;
    // Called whenever a runtime this controller started ends on its own, so that
    // observers read the status again.
    virtual void setExitObserver(std::function<void()> observer) { (void)observer; }
};

} // namespace zanthe::runtime
