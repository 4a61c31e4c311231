#pragma once

#include <QList>
#include <QString>

#include <optional>

// The system's process table, as far as this user may read it: which processes
// carry an environment variable, which listen on a TCP port, and signalling them.
// Linux reads /proc; macOS asks `ps` and `lsof`.
namespace zanthe::platform {

struct ProcessEntry {
    qint64 pid = 0;
    qint64 groupId = 0;
    // The arguments joined by spaces (the program's own title when it renamed itself).
    QString command;
    // The program file, when the system tells (Linux: /proc/<pid>/exe).
    QString executable;

    bool operator==(const ProcessEntry&) const = default;
};

// Running processes (not zombies) whose environment holds `name` with a value
// that names the same folder as `folder` (compared as cleaned paths). The calling
// process is never listed.
QList<ProcessEntry> processesWithFolderVariable(const QString& name, const QString& folder);

// The process `pid` when it runs (zombies do not).
std::optional<ProcessEntry> runningProcess(qint64 pid);

// The processes listening on TCP `port` of the loopback or any address. A listener
// this user may not inspect is missing from the list.
QList<qint64> tcpListenerPids(quint16 port);

// SIGTERM to the process group `groupId`, or to `pid` alone when `wholeGroup` is
// false. False when the target no longer exists.
bool terminateProcess(qint64 pid, qint64 groupId, bool wholeGroup);

// "pid 123（python3 -m http.server）": how messages name a process.
QString describeProcess(const ProcessEntry& process);

} // namespace zanthe::platform
