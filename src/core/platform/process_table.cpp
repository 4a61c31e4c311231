/*
 * Answers the process-table queries declared in the header. On Linux it walks /proc: allPids lists
 * the numeric entries, readStat and readEntry build a ProcessEntry and skip zombies, and
 * environmentValue scans a process's environment. tcpListenerPids first collects listening socket
 * inodes from /proc/net/tcp and tcp6, then looks for them among each process's open file links. On
 * macOS each query runs ps or lsof once and parses its text. No state is kept between calls, so
 * every call reads the system afresh.
 */
#include "core/platform/process_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace zanthe::platform {

namespace {

// A missing or unreadable file yields an empty array, for example another user's process or one
// that exited meanwhile, and callers treat that as nothing found.
QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    // /proc files report size 0: read until the end.
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? file.readAll() : QByteArray();
}

// An empty `a` never matches, even when `b` is empty too; cleanPath makes "/x/y/" and "/x/./y"
// equal to "/x/y" but resolves no links and keeps case.
bool sameFolder(const QString& a, const QString& b) {
    return !a.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

#ifdef Q_OS_LINUX

// Fields of /proc/<pid>/stat after the command name: state, parent, group.
struct StatFields {
    // `state` is the one-letter state code; `groupId` is the process group that terminateProcess
    // can signal.
    char state = '?';
    qint64 groupId = 0;
};

std::optional<StatFields> readStat(qint64 pid) {
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The command name sits in parentheses and may itself hold spaces or ')', so its end is the
    // last ')'; "42 (a b) S 1 42 ..." gives "S 1 42 ..." after close + 2, so fields[0] is "S" and
    // fields[2] is "42".
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // Fewer than three fields or an empty state means the file was cut short or unreadable.
    if (fields.size() < 3 || fields[0].isEmpty()) {
        return std::nullopt;
    }
    return StatFields{fields[0].at(0), fields[2].toLongLong()};
}

std::optional<ProcessEntry> readEntry(qint64 pid) {
    const std::optional<StatFields> stat = readStat(pid);
    // Zombie ('Z') and dead ('X') processes no longer run and are left out.
    if (!stat || stat->state == 'Z' || stat->state == 'X') {
        return std::nullopt;
    }
    ProcessEntry entry;
    entry.pid = pid;
    entry.groupId = stat->groupId;
    QByteArray arguments = readSmallFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
    // cmdline ends every argument with a NUL; chopping the trailing ones first keeps the joined
    // text free of a trailing space: "python3\0-m\0http.server\0" becomes "python3 -m
    // http.server".
    while (arguments.endsWith('\0')) {
        arguments.chop(1);
    }
    arguments.replace('\0', ' ');
    entry.command = QString::fromLocal8Bit(arguments);
    // An empty cmdline (as for kernel threads) falls back to the short name in comm, whose newline
    // is trimmed.
    if (entry.command.isEmpty()) {
        entry.command = QString::fromLocal8Bit(readSmallFile(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed();
    }
    // symLinkTarget yields an empty string when the link cannot be read, so `executable` stays
    // empty for processes this user may not inspect.
    entry.executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return entry;
}

QList<qint64> allPids() {
    QList<qint64> pids;
    // Only folders whose names parse as numbers are processes; others such as "self" or "net" are
    // skipped.
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (number) {
            pids << pid;
        }
    }
    return pids;
}

std::optional<QString> environmentValue(qint64 pid, const QByteArray& name) {
    const QByteArray environment = readSmallFile(QStringLiteral("/proc/%1/environ").arg(pid));
    // Appending '=' keeps a variable whose name merely begins with `name` from matching; the first
    // match wins, and an unreadable environment gives nullopt.
    const QByteArray prefix = name + '=';
    for (const QByteArray& entry : environment.split('\0')) {
        if (entry.startsWith(prefix)) {
            return QString::fromLocal8Bit(entry.mid(prefix.size()));
        }
    }
    return std::nullopt;
}

// Socket inodes in the LISTEN state (0A) on `port`, from /proc/net/tcp and tcp6.
QSet<QByteArray> listeningInodes(quint16 port) {
    QSet<QByteArray> inodes;
    // The tables write the local port as four upper-case hex digits after the address: port 8080
    // becomes "1F90", port 80 becomes "0050".
    const QByteArray portHex = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        const QList<QByteArray> lines = readSmallFile(QString::fromLatin1(table)).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // simplified collapses the leading and repeated spaces so the fields index reliably:
            // [1] local address, [3] state, [9] inode.
            const QList<QByteArray> fields = lines[i].simplified().split(' ');
            if (fields.size() < 10) {
                continue;
            }
            const QByteArray& local = fields[1];
            // Only the port suffix is compared, so listeners on any local address, IPv4 or IPv6,
            // are counted.
            if (local.endsWith(':' + portHex) && fields[3] == "0A") {
                inodes.insert(fields[9]);
            }
        }
    }
    return inodes;
}

#else

// macOS: `ps` and `lsof`, run to completion.
QString runTool(const QString& program, const QStringList& arguments) {
    // Blocks the caller for up to five seconds; a tool still running then is killed, given one
    // more second to end, and reported as empty output.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

#endif

} // namespace

#ifdef Q_OS_LINUX

// The environment is checked before readEntry, so stat and cmdline are read only for matches; a
// process that exits between the two reads simply drops out.
QList<ProcessEntry> processesWithFolderVariable(const QString& name, const QString& folder) {
    QList<ProcessEntry> found;
    const qint64 self = QCoreApplication::applicationPid();
    const QByteArray variable = name.toLocal8Bit();
    for (const qint64 pid : allPids()) {
        if (pid == self) {
            continue;
        }
        const std::optional<QString> value = environmentValue(pid, variable);
        if (!value || !sameFolder(*value, folder)) {
            continue;
        }
        if (std::optional<ProcessEntry> entry = readEntry(pid)) {
            found << *entry;
        }
    }
    return found;
}

std::optional<ProcessEntry> runningProcess(qint64 pid) { return readEntry(pid); }

QList<qint64> tcpListenerPids(quint16 port) {
    const QSet<QByteArray> inodes = listeningInodes(port);
    QList<qint64> pids;
    // With no listening socket there is no need to walk every process's fd folder.
    if (inodes.isEmpty()) {
        return pids;
    }
    for (const qint64 pid : allPids()) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        // A process whose fd folder this user may not list yields no entries and so is never
        // reported.
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
            // "socket:[12345]" as the link's text; symLinkTarget makes it a path.
            const qsizetype open = target.lastIndexOf(QLatin1String("socket:["));
            // "/proc/7/fd/socket:[12345]" gives "12345]" after open + 8 and "12345" after
            // chopped(1), the same text as the inode column; one matching descriptor is enough, so
            // the loop moves to the next process.
            if (open >= 0 && inodes.contains(target.mid(open + 8).chopped(1).toLatin1())) {
                pids << pid;
                break;
            }
        }
    }
    return pids;
}

#else

QList<ProcessEntry> processesWithFolderVariable(const QString& name, const QString& folder) {
    // `ps eww` prints each process's environment after its command; the value is
    // matched as a whole word ending at the next space.
    QList<ProcessEntry> found;
    const qint64 self = QCoreApplication::applicationPid();
    // -e appends each process's environment and ww lifts the width limit; the '=' after each
    // column name suppresses the heading line, leaving pid, group, state and then the command on
    // every line.
    const QString output = runTool(QStringLiteral("ps"), {QStringLiteral("-axeww"), QStringLiteral("-o"),
                                                          QStringLiteral("pid=,pgid=,stat=,command=")});
    // The leading space keeps a longer name ending in `name`, such as X_NAME for NAME, from
    // matching; the first occurrence on the line is used.
    const QString marker = QStringLiteral(" ") + name + QLatin1Char('=');
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QStringList fields = line.trimmed().split(QRegularExpression(QStringLiteral("\\s+")));
        // A state beginning with 'Z' is a zombie.
        if (fields.size() < 4 || fields[2].startsWith(QLatin1Char('Z'))) {
            continue;
        }
        const qsizetype at = line.indexOf(marker);
        if (at < 0) {
            continue;
        }
        const QString rest = line.mid(at + marker.size());
        const QString value = rest.section(QLatin1Char(' '), 0, 0);
        const qint64 pid = fields[0].toLongLong();
        if (pid == self || !sameFolder(value, folder)) {
            continue;
        }
        ProcessEntry entry;
        entry.pid = pid;
        entry.groupId = fields[1].toLongLong();
        entry.command = line.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 3).left(at);
        found << entry;
    }
    return found;
}

// With no such process ps prints nothing, the split yields a single empty field, and the result is
// nullopt.
std::optional<ProcessEntry> runningProcess(qint64 pid) {
    const QString output = runTool(QStringLiteral("ps"), {QStringLiteral("-p"), QString::number(pid),
                                                          QStringLiteral("-o"), QStringLiteral("pgid=,stat=,command=")});
    const QStringList fields = output.trimmed().split(QRegularExpression(QStringLiteral("\\s+")));
    if (fields.size() < 3 || fields[1].startsWith(QLatin1Char('Z'))) {
        return std::nullopt;
    }
    ProcessEntry entry;
    entry.pid = pid;
    entry.groupId = fields[0].toLongLong();
    // Everything after the second run of whitespace is the command, with its own spaces kept.
    entry.command = output.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 2);
    return entry;
}

QList<qint64> tcpListenerPids(quint16 port) {
    QList<qint64> pids;
    // -t prints only process ids, one per line; -nP skips host and port name lookups; -sTCP:LISTEN
    // keeps listening sockets only. A failed or timed-out lsof gives an empty list.
    const QString output = runTool(QStringLiteral("lsof"), {QStringLiteral("-nP"), QStringLiteral("-t"),
                                                            QStringLiteral("-iTCP:%1").arg(port),
                                                            QStringLiteral("-sTCP:LISTEN")});
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        pids << line.trimmed().toLongLong();
    }
    return pids;
}

#endif

// Ids of 0 and 1 are refused: group 1 would become kill(-1), which signals every process the
// caller may reach, and pid 1 is init. A failed kill() returns false and leaves errno set.
bool terminateProcess(qint64 pid, qint64 groupId, bool wholeGroup) {
    if (wholeGroup && groupId > 1) {
        return ::kill(-static_cast<pid_t>(groupId), SIGTERM) == 0;
    }
    return pid > 1 && ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
}

// Whitespace is collapsed first so newlines in arguments stay out of messages; a 200-character
// command keeps 117 characters plus "...", 120 in all, and an empty command gives just "pid N".
QString describeProcess(const ProcessEntry& process) {
    QString command = process.command.simplified();
    if (command.size() > 120) {
        command = command.left(117) + QStringLiteral("...");
    }
    return command.isEmpty() ? QStringLiteral("pid %1").arg(process.pid)
                             : QStringLiteral("pid %1（%2）").arg(process.pid).arg(command);
}

} // namespace zanthe::platform
