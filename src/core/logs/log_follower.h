#pragma once

#include "core/logs/log_tail.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace zanthe::logs {

// Follows a log file while it grows: the last lines at first, then every complete
// line appended, looking again every `interval`. A file that shrinks (truncated)
// or is replaced by another file is followed from its new start; a file that goes
// away is waited for. Only whole lines are reported; a line still being written is
// held back until its terminator arrives. When more than `keepLines` lines arrive
// between two looks, only the newest of them are reported.
class LogFollower : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 200;

    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    // The file as following begins: its tail and which file it was.
    struct Beginning {
        LogTail tail;
        std::optional<FileIdentity> identity;
    };

    explicit LogFollower(QString path, int keepLines, QObject* parent = nullptr);

    // Reads where following begins. Touches no object, so it may run on a worker
    // thread, which keeps a large log's first read off the event loop.
    static Beginning readBeginning(const QString& path, int keepLines);

    // Reads the tail (reported through `restarted`) and starts watching.
    void start(int intervalMs = kDefaultIntervalMs);
    // The same from a beginning read earlier with the same path and keepLines.
    void start(const Beginning& beginning, int intervalMs = kDefaultIntervalMs);
    void stop();
    bool isFollowing() const { return timer_.isActive(); }

    // Looks at the file now (the timer calls this).
    void poll();

signals:
    // The view starts over with these lines (the tail at start, or the beginning of
    // a truncated or replaced file).
    void restarted(const QStringList& rawLines);
    // New complete lines at the end.
    void appended(const QStringList& rawLines);

private:
    static std::optional<FileIdentity> _identityOf(const QString& path);
    void _readFromStart();
    QStringList _readNewLines(qint64 size);

    QString path_;
    int keepLines_;
    QTimer timer_;
    qint64 offset_ = 0;
    QByteArray pending_;
    std::optional<FileIdentity> identity_;
};

} // namespace zanthe::logs
