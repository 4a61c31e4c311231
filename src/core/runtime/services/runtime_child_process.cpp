#include "core/runtime/services/runtime_child_process.h"

#include "core/async/signal_wait.h"
#include "core/errors/user_error.h"

#include <QPointer>
#include <QProcess>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace zanthe::runtime {

QCoro::Task<std::shared_ptr<RuntimeChildProcess>> RuntimeChildProcess::start(QString program, QStringList arguments,
                                                                              QString workingDirectory,
                                                                              QProcessEnvironment environment,
                                                                              QString logPath) {
    std::shared_ptr<RuntimeChildProcess> child(new RuntimeChildProcess());
    // No parent: a running process must outlive this object (see the destructor).
    auto* process = new QProcess();
    child->process_ = process;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(workingDirectory);
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(logPath, QIODevice::Append);
    process->setStandardErrorFile(logPath, QIODevice::Append);
    process->setChildProcessModifier([] {
        ::setsid();
        // The runtime inherits no descriptor of its caller but its standard streams:
        // every other one closes at exec (QProcess's own reporting pipe included, as
        // it already would).
#ifdef __linux__
        if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
            return;
        }
#endif
        const long limit = std::min<long>(::sysconf(_SC_OPEN_MAX), 65536);
        for (int fd = 3; fd < limit; ++fd) {
            const int flags = ::fcntl(fd, F_GETFD);
            if (flags >= 0) {
                ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
            }
        }
    });

    bool started = false;
    bool failed = false;
    // These two watch the start only and are cut before this frame ends.
    const auto onStarted = QObject::connect(process, &QProcess::started, child.get(), [&started] { started = true; });
    const auto onError = QObject::connect(process, &QProcess::errorOccurred, child.get(),
                                          [&failed](QProcess::ProcessError error) {
                                              failed = failed || error == QProcess::FailedToStart;
                                          });
    QObject::connect(process, &QProcess::finished, child.get(),
                     [self = child.get()](int exitCode, QProcess::ExitStatus status) {
                         self->exitCode_ = status == QProcess::NormalExit ? exitCode : -1;
                         emit self->exited(*self->exitCode_);
                     });

    process->start();
    while (!started && !failed && process->state() == QProcess::Starting) {
        co_await async::nextSignal(process, &QProcess::stateChanged);
    }
    QObject::disconnect(onStarted);
    QObject::disconnect(onError);
    if (failed || !started) {
        const QString reason = process->errorString();
        throw UserError(QStringLiteral("启动失败：无法运行 %1：%2").arg(program, reason));
    }
    child->pid_ = process->processId();
    co_return child;
}

RuntimeChildProcess::~RuntimeChildProcess() {
    if (!process_) {
        return;
    }
    QObject::disconnect(process_, nullptr, this, nullptr);
    if (process_->state() == QProcess::NotRunning) {
        delete process_;
        return;
    }
    // Deleting a running QProcess would kill it. Keep it until it ends on its own,
    // so that it is reaped; if Zanthe quits first, it simply goes on running.
    QObject::connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
}

void RuntimeChildProcess::terminate() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
    }
}

} // namespace zanthe::runtime
