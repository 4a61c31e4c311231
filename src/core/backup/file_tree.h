#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Copying, moving and deleting folder trees without ever following a symbolic link:
// every entry is looked at as it is (lstat), a link is copied or removed as a link
// and never descended into. A link to a folder outside the tree therefore survives
// every delete, and a copy of a runtime keeps its links instead of duplicating what
// they point to.
//
// The synchronous forms do the work at once; the task forms run it on a worker
// thread so that a large tree never stalls the event loop. Failures throw
// FileSystemError naming the path and the system's reason.
namespace zanthe::backup {

// Removes `path` (a file, a link or a whole folder tree); nothing to do when it is
// absent.
void removeTree(const QString& path);

// Copies the tree `source` to `target` (which must not exist yet): files with their
// content and permission bits, folders with their modes, links as links.
void copyTree(const QString& source, const QString& target);

// Copies `source` into `target + ".partial"` and renames that to `target` only when
// the copy is complete; a previous `target` is replaced. An interrupted copy leaves
// at most the ".partial" folder, never an incomplete `target`.
void copyTreeAtomically(const QString& source, const QString& target);

// Renames `source` to `target`; across file systems it copies and then removes the
// source. `target` must not exist.
void moveTree(const QString& source, const QString& target);

// Whether `path` itself is a symbolic link (not following it).
bool isSymbolicLink(const QString& path);
// Whether `path` is a real folder (a link to a folder is not).
bool isRealDirectory(const QString& path);

// Worker-thread forms of the operations above.
QCoro::Task<> removeTreeAsync(QString path);
QCoro::Task<> copyTreeAsync(QString source, QString target);
QCoro::Task<> copyTreeAtomicallyAsync(QString source, QString target);
QCoro::Task<> moveTreeAsync(QString source, QString target);

} // namespace zanthe::backup
