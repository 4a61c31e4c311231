#pragma once

#include <QByteArray>
#include <QString>

// File handling shared by every writer of the installation's configuration: the
// lock that serialises read-modify-write cycles, private folders, links and the
// copies kept of documents that cannot be used.
namespace zanthe::config {

// An advisory lock on the installation's configuration (config/.zanthe.lock), held
// for the object's lifetime. Every process that reads a document in order to write
// it back takes it first and reads the document again under it. Blocks until the
// lock is free; a holder that dies releases it. Throws FileSystemError when the
// lock file cannot be opened.
class ConfigLock {
public:
    explicit ConfigLock(const QString& configDir);
    ~ConfigLock();
    ConfigLock(const ConfigLock&) = delete;
    ConfigLock& operator=(const ConfigLock&) = delete;

    static QString lockFilePath(const QString& configDir);

private:
    int fd_ = -1;
};

// Creates `path` and its missing ancestors, each new folder readable by the owner
// only. Folders that exist keep their mode. Throws FileSystemError.
void makeOwnerOnlyFolder(const QString& path);

// The file a save of `path` replaces: `path` itself, or, when it is a symbolic
// link to a place inside `root`, the link's target. A link that leads out of the
// installation is refused with a UserError naming both.
QString resolveWritablePath(const QString& path, const QString& root);

// Keeps `content` beside `path` as `<path>.invalid-<timestamp>`, readable by the
// owner only, and gives the copy's path. Throws FileSystemError.
QString keepUnusableCopy(const QString& path, const QByteArray& content);

} // namespace zanthe::config
