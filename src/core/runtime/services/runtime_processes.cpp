/*
 * Identifies this installation's runtime processes by combining an OPENCLAW_HOME environment match
 * with a program check. On that list it builds the split of the gateway port's listeners into ours
 * and others, and the stop. stopInstallationRuntime re-lists its targets on every poll and signals
 * only processes not signalled before. Once all are gone, it checks the port with both the
 * listener list and a live probe.
 */
#include "core/runtime/services/runtime_processes.h"

#include "core/errors/user_error.h"
#include "core/runtime/services/runtime_process_environment.h"
#include "core/runtime/services/runtime_web_ui.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <qcoro/qcorotimer.h>

namespace zanthe::runtime {

namespace {

bool isRuntimeProgram(const platform::ProcessEntry& process, const project::ProjectPaths& paths) {
    if (const std::optional<QString> node = paths.nodeExecutable()) {
        // Compared as a canonical path; when that path is empty it never matches, so an empty
        // executable field cannot match it.
        const QString canonicalNode = QFileInfo(*node).canonicalFilePath();
        if (!canonicalNode.isEmpty() && process.executable == canonicalNode) {
            return true;
        }
    }
    // The first space-separated word is the program as launched; only its file name, not its
    // folder, must begin with "openclaw".
    const QString firstWord = process.command.section(QLatin1Char(' '), 0, 0);
    return process.command.contains(paths.openClawDir() + QLatin1Char('/')) ||
           QFileInfo(firstWord).fileName().startsWith(QLatin1String("openclaw"));
}

QSet<qint64> pidsOf(const QList<platform::ProcessEntry>& processes) {
    QSet<qint64> pids;
    for (const platform::ProcessEntry& process : processes) {
        pids.insert(process.pid);
    }
    return pids;
}

} // namespace

QList<platform::ProcessEntry> installationRuntimeProcesses(const project::ProjectPaths& paths) {
    QList<platform::ProcessEntry> runtime;
    for (const platform::ProcessEntry& process :
         platform::processesWithFolderVariable(QStringLiteral("OPENCLAW_HOME"), paths.root())) {
        if (isRuntimeProgram(process, paths)) {
            runtime << process;
        }
    }
    return runtime;
}

GatewayPortHolders gatewayPortHolders(const project::ProjectPaths& paths) {
    GatewayPortHolders holders;
    const QList<qint64> listeners = platform::tcpListenerPids(kRuntimeGatewayPort);
    if (listeners.isEmpty()) {
        return holders;
    }
    const QSet<qint64> ours = pidsOf(installationRuntimeProcesses(paths));
    for (const qint64 pid : listeners) {
        // A listener whose details cannot be read still counts, as an entry holding only its pid,
        // so it still lands in others when it is not ours.
        platform::ProcessEntry process = platform::runningProcess(pid).value_or(platform::ProcessEntry{pid, 0, {}, {}});
        (ours.contains(pid) ? holders.ours : holders.others) << process;
    }
    return holders;
}

QString describeForeignPortHolder(const GatewayPortHolders& holders) {
    QStringList names;
    for (const platform::ProcessEntry& process : holders.others) {
        names << platform::describeProcess(process);
    }
    return QStringLiteral("端口 %1 已被其他程序占用：%2")
        .arg(kRuntimeGatewayPort)
        .arg(names.isEmpty() ? QStringLiteral("无法查看的程序") : names.join(QStringLiteral("，")));
}

QCoro::Task<> stopInstallationRuntime(project::ProjectPaths paths, std::optional<qint64> heldPid,
                                      RuntimeStopSettings settings) {
    QElapsedTimer clock;
    clock.start();
    QSet<qint64> signalled;
    while (true) {
        QList<platform::ProcessEntry> targets = installationRuntimeProcesses(paths);
        // The held child stays a target even when the environment scan misses it, as long as it is
        // still running.
        if (heldPid && !pidsOf(targets).contains(*heldPid)) {
            if (std::optional<platform::ProcessEntry> held = platform::runningProcess(*heldPid)) {
                targets << *held;
            }
        }
        if (targets.isEmpty()) {
            break;
        }
        const QSet<qint64> targetPids = pidsOf(targets);
        for (const platform::ProcessEntry& process : targets) {
            // Each pid is signalled once, and later polls only wait for it; pids that appear
            // later, such as new generations, get their own signal.
            if (signalled.contains(process.pid)) {
                continue;
            }
            signalled.insert(process.pid);
            // A group is signalled whole only when it is one of ours: its leader is.
            const bool wholeGroup = targetPids.contains(process.groupId);
            platform::terminateProcess(process.pid, process.groupId, wholeGroup);
        }
        // The limit is checked after signalling, so new targets are signalled even in the last
        // round. With the defaults (45 s, 250 ms polls) that is about 180 rounds.
        if (std::chrono::milliseconds(clock.elapsed()) >= settings.limit) {
            QStringList names;
            for (const platform::ProcessEntry& process : targets) {
                names << platform::describeProcess(process);
            }
            throw UserError(QStringLiteral("OpenClaw 未能在 %1 秒内停止：%2 仍在运行")
                                .arg(std::chrono::duration_cast<std::chrono::seconds>(settings.limit).count())
                                .arg(names.join(QStringLiteral("，"))));
        }
        co_await QCoro::sleepFor(settings.poll);
    }
    const GatewayPortHolders holders = gatewayPortHolders(paths);
    const bool answers = co_await isRuntimeWebUiReady();
    // After the stop, the check fails when any other program listens, or when the port answers but
    // no listener of ours is seen, which means an unseen listener. A listener of ours alone does
    // not fail it.
    if (!holders.others.isEmpty() || (answers && holders.ours.isEmpty())) {
        throw UserError(QStringLiteral("OpenClaw 已停止，但") + describeForeignPortHolder(holders));
    }
}

} // namespace zanthe::runtime
