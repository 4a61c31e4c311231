#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace zanthe::platform {

// The outcome of a program run to its end. A program that could not be started
// has started == false and its reason in errorText.
struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorText;

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
    QString stdoutText() const { return QString::fromUtf8(standardOutput); }
    QString stderrText() const { return QString::fromUtf8(standardError); }
};

struct ProcessOptions {
    QString workingDirectory;
    std::optional<QProcessEnvironment> environment;
    // A program still running after this long is killed and reported as timed out.
    std::optional<std::chrono::milliseconds> timeout;
    QByteArray standardInput;
};

// Runs a program (never through a shell) and waits for it without blocking the
// event loop. A program that fails to start is noticed at once.
QCoro::Task<ProcessResult> runProcess(QString program, QStringList arguments, ProcessOptions options = {});

} // namespace zanthe::platform
