#pragma once

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <sys/stat.h>

namespace zanthe::testing {

// Writes a file at an absolute path, creating its folders; returns the path.
inline QString writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write test file %s", qPrintable(path));
    }
    file.write(content);
    return path;
}

// Sets the modification time of a file or folder.
inline void setModified(const QString& path, const QDateTime& time) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time.toSecsSinceEpoch();
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// Everything under `root`, without following links: relative path → kind, mode and
// content (a link's target, a file's bytes). Two equal snapshots mean the tree is
// byte for byte the same.
inline std::map<std::string, std::string> snapshotTree(const QString& root) {
    std::map<std::string, std::string> snapshot;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const std::string relative = QDir(root).relativeFilePath(path).toStdString();
        const std::string mode = QByteArray::number(static_cast<int>(info.permissions()), 16).toStdString();
        if (info.isSymLink()) {
            char target[4096];
            const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            snapshot[relative] = "link " + std::string(target, length > 0 ? static_cast<size_t>(length) : 0);
        } else if (info.isDir()) {
            snapshot[relative] = "dir " + mode;
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            snapshot[relative] = "file " + mode + " " + file.readAll().toStdString();
        }
    }
    return snapshot;
}

} // namespace zanthe::testing
