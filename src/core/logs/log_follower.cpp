#include "core/logs/log_follower.h"

#include <QFile>

#include <sys/stat.h>

namespace zanthe::logs {

namespace {

// Growth beyond this between two looks is skipped: only its last lines are read.
constexpr qint64 kMaxReadPerPoll = 4 * 1024 * 1024;

} // namespace

LogFollower::LogFollower(QString path, int keepLines, QObject* parent)
    : QObject(parent), path_(std::move(path)), keepLines_(keepLines) {
    connect(&timer_, &QTimer::timeout, this, &LogFollower::poll);
}

LogFollower::Beginning LogFollower::readBeginning(const QString& path, int keepLines) {
    // Which file first: should it be replaced while its tail is read, the next look
    // sees another file and starts over from the new one.
    Beginning beginning;
    beginning.identity = _identityOf(path);
    beginning.tail = readLogTail(path, keepLines);
    return beginning;
}

void LogFollower::start(int intervalMs) { start(readBeginning(path_, keepLines_), intervalMs); }

void LogFollower::start(const Beginning& beginning, int intervalMs) {
    offset_ = beginning.tail.endOffset;
    pending_.clear();
    identity_ = beginning.identity;
    emit restarted(beginning.tail.lines);
    timer_.start(intervalMs);
}

void LogFollower::stop() { timer_.stop(); }

std::optional<LogFollower::FileIdentity> LogFollower::_identityOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

void LogFollower::poll() {
    const std::optional<FileIdentity> identity = _identityOf(path_);
    if (!identity) {
        // Gone (rotated away or deleted): wait for a new file to appear.
        identity_.reset();
        offset_ = 0;
        pending_.clear();
        return;
    }
    const qint64 size = QFile(path_).size();
    if (identity != identity_ || size < offset_) {
        identity_ = identity;
        _readFromStart();
        return;
    }
    if (size == offset_) {
        return;
    }
    const QStringList lines = _readNewLines(size);
    if (!lines.isEmpty()) {
        emit appended(lines);
    }
}

void LogFollower::_readFromStart() {
    offset_ = 0;
    pending_.clear();
    const QStringList lines = _readNewLines(QFile(path_).size());
    emit restarted(lines);
}

QStringList LogFollower::_readNewLines(qint64 size) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    if (size - offset_ > kMaxReadPerPoll) {
        // Too much at once to be worth reading: take up the tail instead.
        const LogTail tail = readLogTail(path_, keepLines_);
        offset_ = tail.endOffset;
        pending_.clear();
        return tail.lines;
    }
    file.seek(offset_);
    QByteArray bytes = pending_ + file.read(size - offset_);
    offset_ = size;
    // Hold back the line still being written. A lone CR at the very end may be the
    // first half of CR LF, so it waits too.
    qsizetype end = bytes.lastIndexOf('\n');
    const qsizetype lastCr = bytes.lastIndexOf('\r');
    if (lastCr > end && lastCr < bytes.size() - 1) {
        end = lastCr;
    }
    if (end < 0) {
        pending_ = bytes;
        return {};
    }
    pending_ = bytes.mid(end + 1);
    bytes.truncate(end + 1);
    QStringList lines = splitLogLines(bytes);
    if (lines.size() > keepLines_) {
        lines = lines.mid(lines.size() - keepLines_);
    }
    return lines;
}

} // namespace zanthe::logs
