#pragma once

#include "core/runtime/services/runtime_child_process.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

// Readiness of the runtime's local web UI, the waits around start and stop, and the
// failure message built from the runtime's log.
namespace zanthe::runtime {

using namespace std::chrono_literals;

inline constexpr auto kRuntimeWebUiUrl = "http://127.0.0.1:18789";

// How long the waits last and how often they probe.
struct RuntimeWaitSettings {
    // Real releases take 30 to 45 s to open their port on a modest machine.
    std::chrono::milliseconds startupLimit = 120s;
    std::chrono::milliseconds startupPoll = 500ms;
    std::chrono::milliseconds stopPoll = 250ms;
    std::chrono::milliseconds probeTimeout = 600ms;
    // Whether an answering port means the gateway is ready. False when another
    // program held the port before the gateway started: then only the gateway's exit
    // or the limit ends the start-up wait.
    bool trustPort = true;
};

// One probe: whether 127.0.0.1 accepts a TCP connection on the gateway port within
// the time-out. A refused connection answers at once.
QCoro::Task<bool> isRuntimeWebUiReady(std::chrono::milliseconds timeout = 600ms);

// Probes until the web UI answers (completes), or the child has ended or the limit
// has passed (throws UserError with buildRuntimeStartupFailureMessage's text).
QCoro::Task<> waitForRuntimeWebUiReadyOrFail(QString logPath, std::shared_ptr<RuntimeChildProcess> child,
                                             RuntimeWaitSettings settings = {});

// Probes until the web UI no longer answers or the time-out has passed; never fails.
QCoro::Task<> waitForRuntimeWebUiStopped(std::chrono::milliseconds timeout = 6s, RuntimeWaitSettings settings = {});

// The child's exit code when it has ended, without waiting.
std::optional<int> tryReadRuntimeExitCode(const RuntimeChildProcess& child);

// The Chinese failure message for a start that did not come up, from the last
// non-blank lines of the log written from byte `since` on (this run's lines;
// terminal colour sequences removed).
QString buildRuntimeStartupFailureMessage(const QString& logPath, qint64 since = 0);

// Makes the log ready for a new run: an unfinished last line of an earlier run is
// ended, so that runs never glue together. Gives the log's size afterwards, where
// this run's lines begin. Throws UserError naming the log when it cannot be
// written (the runtime would otherwise fail to start with a misleading reason).
qint64 prepareRuntimeLogForRun(const QString& logPath);

// Opens the web UI in the browser; completes once the opener has started.
QCoro::Task<> openRuntimeWebUi();

} // namespace zanthe::runtime
