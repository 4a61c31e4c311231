/*
 * Gives each test its own installation root inside a QTemporaryDir; all file helpers resolve paths
 * relative to that root.
 */
#include "support/temp_installation.h"

#include "support/file_trees.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zanthe::testing {

TempInstallation::TempInstallation() {
    // The root is a subfolder of dir_, so it is removed together with it.
    root_ = dir_.filePath(QStringLiteral("安装 O'Neil \"x\" back\\slash"));
    QDir().mkpath(root_);
}

QString TempInstallation::path(const QString& relativePath) const {
    return QDir(root_).filePath(relativePath);
}

QString TempInstallation::write(const QString& relativePath, const QByteArray& content) const {
    return writeFile(path(relativePath), content);
}

QByteArray TempInstallation::read(const QString& relativePath) const {
    QFile in(path(relativePath));
    // A missing or unreadable file yields an empty array; use exists to tell the two apart.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool TempInstallation::exists(const QString& relativePath) const {
    return QFileInfo::exists(path(relativePath));
}

} // namespace zanthe::testing
