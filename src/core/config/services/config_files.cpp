/*
 * Provides the file primitives that configuration writers share. ConfigLock is an exclusive flock
 * on a file in the config folder and creates that folder first. New folders are made owner-only,
 * starting from the nearest existing ancestor. Links are followed only when they stay inside the
 * installation root. Unusable text is kept in timestamped owner-only copies. Failures become
 * FileSystemError or UserError and carry the system's reason text.
 */
#include "core/config/services/config_files.h"

#include "core/errors/user_error.h"
#include "core/platform/write_fully.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zanthe::config {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Requires a '/' after the folder, so "/opt/app2" is not counted as inside "/opt/app".
bool isInside(const QString& path, const QString& folder) {
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString cleanPath = QDir::cleanPath(path);
    return cleanPath == cleanFolder || cleanPath.startsWith(cleanFolder + QLatin1Char('/'));
}

} // namespace

QString ConfigLock::lockFilePath(const QString& configDir) { return QDir(configDir).filePath(QStringLiteral(".zanthe.lock")); }

ConfigLock::ConfigLock(const QString& configDir) {
    // The folder must exist before open with O_CREAT can create the lock file in it.
    makeOwnerOnlyFolder(configDir);
    const QByteArray name = QFile::encodeName(lockFilePath(configDir));
    // O_NOFOLLOW makes the open fail when the lock file is a symbolic link. O_CLOEXEC keeps the
    // descriptor out of child processes.
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd_ < 0) {
        throw FileSystemError(QStringLiteral("无法打开 %1：%2").arg(lockFilePath(configDir), systemReason(errno)));
    }
    // flock blocks until the lock is free. A wait interrupted by a signal is retried. On any other
    // error the descriptor is closed here, because the destructor does not run for a constructor
    // that throws.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            // errno is saved before close, which may change it.
            const int error = errno;
            ::close(fd_);
            throw FileSystemError(QStringLiteral("无法锁定 %1：%2").arg(lockFilePath(configDir), systemReason(error)));
        }
    }
}

ConfigLock::~ConfigLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // releases the lock
    }
}

void makeOwnerOnlyFolder(const QString& path) {
    // The path is cleaned and made absolute so the recursion ends at the root, where a path's
    // parent is the path itself.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir()) {
        return;
    }
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute) {
        // Parents are created first, so each mkdir runs in a folder that exists.
        makeOwnerOnlyFolder(parent);
    }
    // EEXIST is tolerated, for example when another process created the folder at the same moment.
    // The isDir check that follows catches a plain file at that path.
    if (::mkdir(QFile::encodeName(absolute).constData(), S_IRWXU) != 0 && errno != EEXIST) {
        throw FileSystemError(QStringLiteral("无法创建文件夹 %1：%2").arg(absolute, systemReason(errno)));
    }
    if (!QFileInfo(absolute).isDir()) {
        throw FileSystemError(QStringLiteral("无法创建文件夹 %1").arg(absolute));
    }
}

QString resolveWritablePath(const QString& path, const QString& root) {
    const QFileInfo info(path);
    if (!info.isSymLink()) {
        return path;
    }
    // A dangling link has no canonical path: judge where it points.
    QString target = info.canonicalFilePath();
    // A dangling link has no canonical path, so its target is resolved against the link's own
    // folder instead.
    if (target.isEmpty()) {
        target = QDir::cleanPath(info.dir().absoluteFilePath(info.symLinkTarget()));
    }
    // The root is canonicalized too, so that a root reached through a link compares correctly with
    // canonical targets.
    QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty()) {
        canonicalRoot = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    }
    if (!isInside(target, canonicalRoot)) {
        throw UserError(QStringLiteral("拒绝写入 %1：它是指向安装目录之外（%2）的链接，请删除该链接后重试。")
                            .arg(path, target));
    }
    // The target is returned so that the save replaces the file the link points to, not the link
    // itself.
    return target;
}

QString keepUnusableCopy(const QString& path, const QByteArray& content) {
    // The stamp has millisecond precision, in UTC.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString copy = path + QStringLiteral(".invalid-") + stamp;
    const QByteArray name = QFile::encodeName(copy);
    // O_EXCL never overwrites an existing copy: a second copy of the same path within the same
    // millisecond fails with FileSystemError.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        throw FileSystemError(QStringLiteral("无法写入 %1：%2").arg(copy, systemReason(errno)));
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    if (const int error = platform::writeFully(fd, content.constData(), static_cast<std::size_t>(content.size()));
        error != 0) {
        ::close(fd);
        ::unlink(name.constData());
        throw FileSystemError(QStringLiteral("无法写入 %1：%2").arg(copy, systemReason(error)));
    }
    ::close(fd);
    return copy;
}

} // namespace zanthe::config
