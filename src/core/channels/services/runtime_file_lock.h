#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace zanthe::channels {

// How long a lock is waited for and when a holder's lock counts as abandoned.
struct RuntimeFileLockTimings {
    // A lock older than this is abandoned, whoever holds it.
    std::chrono::milliseconds staleAfter{30000};
    // Pause between two attempts while another process holds the lock.
    std::chrono::milliseconds retryPause{100};
    // Give up after waiting this long.
    std::chrono::milliseconds giveUpAfter{10000};
};

// The runtime's own guard of a shared state file: a sidecar `<file>.lock`, created
// exclusively, holding {"pid": N, "createdAt": "ISO time"}. A lock whose process is
// gone or that is older than `staleAfter` is broken; a live one is waited for. The
// lock is removed when this object goes away.
//
//   auto lock = co_await RuntimeFileLock::acquire(queueFile);
//   ... read, change, write the file ...
class RuntimeFileLock {
public:
    static QCoro::Task<std::unique_ptr<RuntimeFileLock>> acquire(QString file, RuntimeFileLockTimings timings = {});

    ~RuntimeFileLock();
    RuntimeFileLock(const RuntimeFileLock&) = delete;
    RuntimeFileLock& operator=(const RuntimeFileLock&) = delete;

    const QString& lockPath() const { return lockPath_; }

    // The sidecar of `file`.
    static QString lockPathFor(const QString& file) { return file + QStringLiteral(".lock"); }

private:
    explicit RuntimeFileLock(QString lockPath) : lockPath_(std::move(lockPath)) {}

    // Creates the sidecar when nobody holds it; true on success.
    static bool _tryCreate(const QString& lockPath);
    // Whether an existing sidecar may be broken.
    static bool _isStale(const QString& lockPath, std::chrono::milliseconds staleAfter);

    QString lockPath_;
};

} // namespace zanthe::channels
