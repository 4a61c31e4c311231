/*
 * Probes the gateway port with short TCP connects and builds the waits on those probes. The
 * start-up wait polls until the port answers, the child ends or the limit passes, and then throws
 * a message drawn from the run's log. prepareRuntimeLogForRun marks where a run's lines begin, and
 * buildRuntimeStartupFailureMessage reads from that offset. It keeps the last non-blank lines and
 * prefers a recognised error line.
 */
#include "core/runtime/services/runtime_web_ui.h"

#include "core/async/signal_wait.h"
#include "core/errors/user_error.h"
#include "core/logs/log_lines.h"
#include "core/logs/log_tail.h"
#include "core/platform/desktop_launcher.h"
#include "core/runtime/services/runtime_process_environment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include <qcoro/qcorotimer.h>

namespace zanthe::runtime {

namespace {

const QString kGenericStartupFailure = QStringLiteral("启动失败，请检查 OpenClaw 配置和运行环境。");
constexpr int kSummaryLines = 6;
constexpr qint64 kLogTailBytes = 256 * 1024;

QCoro::Task<> sleep(std::chrono::milliseconds duration) {
    co_await QCoro::sleepFor(duration);
}

} // namespace

QCoro::Task<bool> isRuntimeWebUiReady(std::chrono::milliseconds timeout) {
    QTcpSocket socket;
    QTimer deadline;
    deadline.setSingleShot(true);
    // At the deadline the single-shot timer aborts the socket, which moves it to the unconnected
    // state and ends the loop below as a failed probe.
    QObject::connect(&deadline, &QTimer::timeout, &socket, &QTcpSocket::abort);
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), kRuntimeGatewayPort);
    deadline.start(timeout);
    // QCoro's connect awaiter misses a refused connection: watch the state instead.
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState) {
        co_await async::nextSignal(&socket, &QTcpSocket::stateChanged);
    }
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    // Aborted right away, because only whether a connection was accepted matters.
    socket.abort();
    co_return connected;
}

std::optional<int> tryReadRuntimeExitCode(const RuntimeChildProcess& child) {
    return child.exitCode();
}

QCoro::Task<> waitForRuntimeWebUiReadyOrFail(QString logPath, std::shared_ptr<RuntimeChildProcess> child,
                                             RuntimeWaitSettings settings) {
    QElapsedTimer clock;
    clock.start();
    while (std::chrono::milliseconds(clock.elapsed()) < settings.startupLimit) {
        // The probe comes before the exit check, so a gateway that answers and then exits in the
        // same round still counts as ready.
        if (settings.trustPort) {
            const bool ready = co_await isRuntimeWebUiReady(settings.probeTimeout);
            if (ready) {
                co_return;
            }
        }
        // A null child is never treated as ended, so then only the port or the limit ends the
        // wait.
        if (child && tryReadRuntimeExitCode(*child)) {
            break;
        }
        co_await sleep(settings.startupPoll);
    }
    throw UserError(buildRuntimeStartupFailureMessage(logPath));
}

QCoro::Task<> waitForRuntimeWebUiStopped(std::chrono::milliseconds timeout, RuntimeWaitSettings settings) {
    QElapsedTimer clock;
    clock.start();
    while (std::chrono::milliseconds(clock.elapsed()) < timeout) {
        const bool ready = co_await isRuntimeWebUiReady(settings.probeTimeout);
        if (!ready) {
            co_return;
        }
        co_await sleep(settings.stopPoll);
    }
}

qint64 prepareRuntimeLogForRun(const QString& logPath) {
    QFile file(logPath);
    // Append mode creates the log when it is missing, so a first run gets offset 0.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw UserError(QStringLiteral("启动失败：无法写入日志文件 %1：%2").arg(logPath, file.errorString()));
    }
    const qint64 size = file.size();
    if (size > 0) {
        QFile reader(logPath);
        // A separate reader checks the last byte because the append-only handle cannot read. For
        // example, a 100-byte log ending in "x" gets a newline, and this run starts at 101.
        if (reader.open(QIODevice::ReadOnly) && reader.seek(size - 1) && reader.read(1) != "\n") {
            file.write("\n");
            return size + 1;
        }
    }
    return size;
}

QString buildRuntimeStartupFailureMessage(const QString& logPath, qint64 since) {
    QFile file(logPath);
    if (!QFileInfo(logPath).isFile() || !file.open(QIODevice::ReadOnly)) {
        return kGenericStartupFailure;
    }
    // The log is never truncated, so read only its end: the last lines are all that
    // matter, and a large log must not hold up the event loop. Earlier runs' lines
    // say nothing about this one.
    since = std::clamp<qint64>(since, 0, file.size());
    // Reading starts at since or 256 KiB before the end, whichever is later; for example, a 1 MiB
    // log with since 0 is read from 768 KiB.
    const qint64 offset = std::max<qint64>(since, file.size() - kLogTailBytes);
    file.seek(offset);
    QStringList lines = logs::splitLogLines(file.readAll());
    if (offset > since && !lines.isEmpty()) {
        lines.removeFirst();  // most likely the end of a line cut in two
    }

    QStringList lastLines;
    // Walks back from the end, collecting up to six non-blank lines after stripping escapes, and
    // keeps them in log order.
    for (auto line = lines.crbegin(); line != lines.crend() && lastLines.size() < kSummaryLines; ++line) {
        const QString clean = logs::stripTerminalEscapes(*line);
        if (!clean.trimmed().isEmpty()) {
            lastLines.prepend(clean);
        }
    }
    const QString summary = lastLines.join(QLatin1Char('\n')).trimmed();
    if (summary.isEmpty()) {
        return kGenericStartupFailure;
    }

    static const QRegularExpression secretError(QStringLiteral("SecretRefResolutionError: (.+)"));
    const QLatin1String gatewayFailure("Gateway failed to start:");
    // The newest kept line is searched first, and the first line that matches either pattern wins.
    // A secret-resolution error or a "Gateway failed to start:" line then replaces the summary
    // with just its reason.
    for (auto line = lastLines.crbegin(); line != lastLines.crend(); ++line) {
        if (const QRegularExpressionMatch match = secretError.match(*line); match.hasMatch()) {
            return QStringLiteral("启动失败：") + match.captured(1);
        }
        if (const qsizetype at = line->lastIndexOf(gatewayFailure); at >= 0) {
            return QStringLiteral("启动失败：") + line->mid(at + gatewayFailure.size()).trimmed();
        }
    }
    return QStringLiteral("启动失败：\n") + summary;
}

QCoro::Task<> openRuntimeWebUi() {
    co_await platform::openUrl(QString::fromLatin1(kRuntimeWebUiUrl));
}

} // namespace zanthe::runtime
