#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

// Unpacking update archives and finding what they hold.
namespace zanthe::updates {

// Why an entry name may not be unpacked (an absolute path or a ".." step), or none.
std::optional<QString> unsafeArchiveEntry(const QStringList& entries);

// Lists the archive's entries, refuses unsafe ones, and unpacks it into `folder`
// with the system tool `unzip` (which restores permissions and links). Failures:
// "unzip failed (exit N): <stderr>", or "更新包包含不安全的路径：<entry>".
QCoro::Task<> extractArchive(QString unzip, QString archive, QString folder);

// `folder` when it holds openclaw/ or openclaw-weixin/ (as folders or links),
// else its first real sub-folder (by name, "__MACOSX" skipped) that does, else
// `folder`.
QString findExtractedRoot(const QString& folder);

// The first application bundle in the tree `folder` (breadth first, by name,
// "__MACOSX" skipped): a real folder ending in ".app" holding Contents/Info.plist
// and an executable file in Contents/MacOS/. Throws UserError for a bundle that is
// a symbolic link.
std::optional<QString> findNewAppBundle(const QString& folder);

// The nearest folder above `executablePath` that ends in ".app" and holds
// Contents/MacOS/<executable name>, or none.
std::optional<QString> findAppBundle(const QString& executablePath);

// The executable's file name without its extension.
QString executableName(const QString& executablePath);

} // namespace zanthe::updates
