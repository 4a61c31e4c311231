/*
 * Guards a shared file with a sidecar lock file that is created exclusively and holds the
 * creator's pid and UTC creation time. acquire loops over _tryCreate, which makes the atomic
 * create attempt. When the sidecar already exists, _isStale decides whether its holder process is
 * gone or the lock is older than staleAfter; if so, the lock is removed and creation is retried at
 * once. Otherwise acquire sleeps retryPause and tries again until giveUpAt passes, then throws a
 * UserError. The returned object owns the sidecar, and its destructor deletes it.
 */
#include "core/channels/services/runtime_file_lock.h"

#include "core/errors/user_error.h"
#include "core/json/json_document.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorotimer.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zanthe::channels {

namespace {

// Signal 0 probes for the process without sending anything. Only ESRCH proves it is gone, so EPERM
// (alive but owned by another user) counts as alive. Non-positive pids return false because kill
// would address process groups instead.
bool processIsGone(qint64 pid) {
    if (pid <= 0) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The lock's creation time: its `createdAt` (ISO text or milliseconds), else the
// file's modification time.
QDateTime createdAt(const json::Json& lock, const QString& lockPath) {
    if (lock.is_object() && lock.contains("createdAt")) {
        const json::Json& value = lock["createdAt"];
        if (value.is_string()) {
            const QDateTime parsed = QDateTime::fromString(QString::fromStdString(value.get<std::string>()),
                                                           Qt::ISODateWithMs);
            if (parsed.isValid()) {
                return parsed;
            }
        } else if (value.is_number()) {
            // A number is taken as milliseconds since the epoch.
            return QDateTime::fromMSecsSinceEpoch(value.get<qint64>());
        }
    }
    // Used when there is no usable createdAt, for example in a half-written lock; a file that no
    // longer exists yields an invalid time, which _isStale treats as stale.
    return QFileInfo(lockPath).lastModified();
}

} // namespace

bool RuntimeFileLock::_tryCreate(const QString& lockPath) {
    const QByteArray path = QFile::encodeName(lockPath);
    // O_EXCL makes check-and-create a single atomic step between processes. The 0600 mode limits
    // the lock to its owner.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // EEXIST only means someone holds the lock; every other failure is a real filesystem error
        // and throws.
        if (errno == EEXIST) {
            return false;
        }
        throw FileSystemError(QStringLiteral("无法创建锁文件 %1：%2").arg(lockPath, QString::fromLocal8Bit(strerror(errno))));
    }
    json::Json content = json::Json::object();
    content["pid"] = static_cast<qint64>(::getpid());
    content["createdAt"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    const std::string text = content.dump(2);
    const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
    // A short write would leave a lock without readable content that others would wait on until it
    // aged out, so it is removed before throwing.
    if (written != static_cast<ssize_t>(text.size())) {
        QFile::remove(lockPath);
        throw FileSystemError(QStringLiteral("无法写入锁文件 %1").arg(lockPath));
    }
    return true;
}

bool RuntimeFileLock::_isStale(const QString& lockPath, std::chrono::milliseconds staleAfter) {
    json::Json lock;
    try {
        lock = json::readJsonValue(lockPath);
    } catch (const std::exception&) {
        // Half written by its creator: only its age tells.
    }
    // A missing or non-integer pid skips the process check and leaves only the age to decide.
    if (lock.is_object() && lock.contains("pid") && lock["pid"].is_number_integer()
        && processIsGone(lock["pid"].get<qint64>())) {
        return true;
    }
    const QDateTime created = createdAt(lock, lockPath);
    // With staleAfter 30000, a lock created 31 s ago gives 31000 > 30000 and is stale.
    return !created.isValid() || created.msecsTo(QDateTime::currentDateTimeUtc()) > staleAfter.count();
}

QCoro::Task<std::unique_ptr<RuntimeFileLock>> RuntimeFileLock::acquire(QString file, RuntimeFileLockTimings timings) {
    const QString lockPath = lockPathFor(file);
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    // The deadline is fixed once before the loop, so it bounds the total wait rather than each
    // attempt.
    const QDateTime giveUpAt = QDateTime::currentDateTimeUtc().addMSecs(timings.giveUpAfter.count());
    while (true) {
        if (_tryCreate(lockPath)) {
            co_return std::unique_ptr<RuntimeFileLock>(new RuntimeFileLock(lockPath));
        }
        // The exists check covers a holder that released between attempts; that case falls through
        // to the deadline check and sleep before retrying.
        if (QFileInfo::exists(lockPath) && _isStale(lockPath, timings.staleAfter)) {
            QFile::remove(lockPath);
            // Retries creation at once, skipping the deadline check and the pause.
            continue;
        }
        if (QDateTime::currentDateTimeUtc() >= giveUpAt) {
            throw UserError(QStringLiteral("OpenClaw 正在写入 %1，请稍后重试。").arg(QFileInfo(file).fileName()));
        }
        co_await QCoro::sleepFor(timings.retryPause);
    }
}

RuntimeFileLock::~RuntimeFileLock() {
    // Removes the sidecar by path without checking its content.
    QFile::remove(lockPath_);
}

} // namespace zanthe::channels
