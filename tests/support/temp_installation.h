#pragma once

#include "core/project/project_paths.h"
#include "support/qt_printers.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zanthe::testing {

// A throw-away installation root. Its path holds spaces, quotes, a backslash and Chinese
// characters on purpose: every path the system builds must survive them.
class TempInstallation {
public:
    TempInstallation();

    const QString& root() const { return root_; }
    project::ProjectPaths paths() const { return project::ProjectPaths(root_); }

    // Writes a file below the root (parents created) and returns its path.
    QString write(const QString& relativePath, const QByteArray& content) const;
    QByteArray read(const QString& relativePath) const;
    bool exists(const QString& relativePath) const;
    QString path(const QString& relativePath) const;

private:
    QTemporaryDir dir_;
    QString root_;
};

} // namespace zanthe::testing
