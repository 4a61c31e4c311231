#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QProcess;

namespace zanthe::runtime {

// The gateway process Zanthe started. Its standard output and standard error go
// straight into the log file, opened for appending, so the runtime never writes into
// a pipe whose reader has gone: it keeps running, and logging, after Zanthe quits.
// It runs in a session of its own, so a closing terminal or a Ctrl-C aimed at
// Zanthe does not reach it either.
//
// Zanthe still is its parent: the exit is noticed as it happens (`exited`) and the
// process is reaped, so no zombie is left. Dropping this object never ends the
// process: a process still running is left running and reaped when it ends.
class RuntimeChildProcess : public QObject {
    Q_OBJECT
public:
    // Starts `program` and completes once it runs. Throws UserError when it cannot
    // be started.
    static QCoro::Task<std::shared_ptr<RuntimeChildProcess>> start(QString program, QStringList arguments,
                                                                   QString workingDirectory,
                                                                   QProcessEnvironment environment, QString logPath);

    ~RuntimeChildProcess() override;

    qint64 pid() const { return pid_; }
    // The exit code once the process has ended (-1 for a crash or a signal).
    std::optional<int> exitCode() const { return exitCode_; }
    // SIGTERM. Errors are ignored: the process may have ended already.
    void terminate();

signals:
    void exited(int exitCode);

private:
    RuntimeChildProcess() = default;

    QProcess* process_ = nullptr;
    qint64 pid_ = 0;
    std::optional<int> exitCode_;
};

} // namespace zanthe::runtime
