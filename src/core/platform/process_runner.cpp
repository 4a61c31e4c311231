#include "core/platform/process_runner.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace zanthe::platform {

QCoro::Task<ProcessResult> runProcess(QString program, QStringList arguments, ProcessOptions options) {
    auto process = std::make_unique<QProcess>();
    if (!options.workingDirectory.isEmpty()) {
        process->setWorkingDirectory(options.workingDirectory);
    }
    if (options.environment) {
        process->setProcessEnvironment(*options.environment);
    }

    ProcessResult result;
    bool finished = false;
    bool failedToStart = false;
    // Fires one event-loop turn after the program ended or failed to start, so that
    // whatever order Qt reports those in, both have been seen.
    QTimer ended;
    ended.setSingleShot(true);
    QObject::connect(process.get(), &QProcess::errorOccurred, process.get(), [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            result.errorText = process->errorString();
            ended.start(0);
        }
    });
    QObject::connect(process.get(), &QProcess::finished, process.get(), [&] {
        finished = true;
        ended.start(0);
    });
    // Output is drained as it comes so that a chatty program never blocks on a full pipe.
    QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(),
                     [&] { result.standardOutput += process->readAllStandardOutput(); });
    QObject::connect(process.get(), &QProcess::readyReadStandardError, process.get(),
                     [&] { result.standardError += process->readAllStandardError(); });

    QTimer deadline;
    deadline.setSingleShot(true);
    if (options.timeout) {
        QObject::connect(&deadline, &QTimer::timeout, process.get(), [&] {
            result.timedOut = true;
            process->kill();
        });
    }

    process->start(program, arguments);
    if (!options.standardInput.isEmpty()) {
        process->write(options.standardInput);
    }
    process->closeWriteChannel();
    if (options.timeout) {
        deadline.start(*options.timeout);
    }

    // QCoro's own process awaiters miss a failed start, so the wait is our own.
    if (!finished && !failedToStart) {
        co_await qCoro(&ended, &QTimer::timeout);
    }
    if (failedToStart) {
        co_return result;
    }
    result.started = true;
    result.standardOutput += process->readAllStandardOutput();
    result.standardError += process->readAllStandardError();
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    co_return result;
}

} // namespace zanthe::platform
