/*
 * Creates, lists, resolves, restores and deletes time-stamped backup folders of the configuration
 * documents, on top of the file-tree helpers. A backup is built in a ".partial" sibling folder and
 * renamed into place; listing skips such folders. A restore copies each file through its own
 * temporary file and rename. File-system failures surface as FileSystemError, bad names and
 * missing backups as UserError.
 */
#include "core/backup/config_backups.h"

#include "core/backup/file_tree.h"
#include "core/errors/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace zanthe::backup {

namespace {

constexpr auto kPartialSuffix = ".partial";

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path)) {
        throw FileSystemError(QStringLiteral("cannot create %1").arg(path));
    }
}

// Copies a regular file to `target` through a temporary file renamed over it, so a
// link standing at `target` is replaced rather than written through.
void copyFileReplacing(const QString& source, const QString& target) {
    // copyTree refuses an existing target, so a leftover temporary from an earlier failed attempt
    // is removed first.
    const QString temporary = target + QLatin1String(kPartialSuffix);
    removeTree(temporary);
    copyTree(source, temporary);
    // rename() replaces a file or a link standing at `target` itself.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        removeTree(temporary);
        throw FileSystemError(QStringLiteral("cannot replace %1").arg(target));
    }
}

// Compares the cleaned absolute parent folder with config/backups: "config/backups/<name>"
// matches; "config/backups/x/y" and config/backups itself do not.
bool insideBackups(const project::ProjectPaths& paths, const QString& path) {
    const QString parent = QDir::cleanPath(QFileInfo(QDir::cleanPath(path)).absolutePath());
    return parent == QDir::cleanPath(configBackupsDir(paths));
}

} // namespace

QString BackupEntry::name() const { return QFileInfo(path).fileName(); }

const QStringList& backedUpConfigFiles() {
    static const QStringList files{QStringLiteral("telegram.json"), QStringLiteral("weixin.json"),
                                   QStringLiteral("feishu.json"), QStringLiteral("model.json"),
                                   QStringLiteral("openclaw.json")};
    return files;
}

QString configBackupsDir(const project::ProjectPaths& paths) {
    return QDir(paths.configDir()).filePath(QStringLiteral("backups"));
}

QString backupFolderName(const QDateTime& time) {
    // The resolution is one second, so two backups made within the same second get the same name,
    // and the later one replaces the earlier.
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss"));
}

BackupEntry createConfigBackup(const project::ProjectPaths& paths, const QDateTime& time) {
    const QString root = configBackupsDir(paths);
    makeFolder(root);
    const QString target = QDir(root).filePath(backupFolderName(time));
    const QString partial = target + QLatin1String(kPartialSuffix);
    // A ".partial" folder left by an interrupted run is cleared first, because copyTree would
    // refuse the files already in it.
    removeTree(partial);
    makeFolder(partial);
    const QDir config(paths.configDir());
    for (const QString& name : backedUpConfigFiles()) {
        const QString source = config.filePath(name);
        // Missing documents are skipped, so a backup may hold fewer than the listed files, or
        // none.
        if (QFileInfo(source).isFile()) {
            copyTree(source, QDir(partial).filePath(name));
        }
    }
    // Clearing the target first lets the rename succeed when a backup of the same second already
    // exists.
    removeTree(target);
    if (!QDir().rename(partial, target)) {
        throw FileSystemError(QStringLiteral("cannot rename %1").arg(partial));
    }
    return BackupEntry{target, QFileInfo(target).lastModified()};
}

QList<BackupEntry> listConfigBackups(const project::ProjectPaths& paths) {
    QList<BackupEntry> list;
    const QDir root(configBackupsDir(paths));
    if (!root.exists()) {
        return list;
    }
    // Listed unsorted and then stable-sorted by modification time, newest first; backups with
    // equal times keep the directory's listing order.
    for (const QFileInfo& entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (entry.fileName().endsWith(QLatin1String(kPartialSuffix))) {
            continue;  // an interrupted backup
        }
        list.append(BackupEntry{entry.absoluteFilePath(), entry.lastModified()});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const BackupEntry& a, const BackupEntry& b) { return a.modifiedAt > b.modifiedAt; });
    return list;
}

QString configBackupPath(const project::ProjectPaths& paths, const QString& name) {
    // Rejecting separators, "." and ".." keeps filePath() inside config/backups; "../x" is refused
    // for its '/'.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\'))
        || trimmed == QLatin1String(".") || trimmed == QLatin1String("..")) {
        throw UserError(QStringLiteral("备份名称无效：") + name);
    }
    const QString path = QDir(configBackupsDir(paths)).filePath(trimmed);
    // isRealDirectory does not follow links, so a link named like a backup is reported as not
    // found.
    if (!isRealDirectory(path)) {
        throw UserError(QStringLiteral("Backup not found: ") + path);
    }
    return path;
}

void restoreConfigBackup(const project::ProjectPaths& paths, const QString& backupPath) {
    if (!QFileInfo(backupPath).isDir()) {
        throw UserError(QStringLiteral("Backup not found: ") + backupPath);
    }
    makeFolder(paths.configDir());
    const QDir config(paths.configDir());
    // Only plain files directly in the backup are restored, in name order; hidden files and
    // subfolders are ignored. Live files absent from the backup are left as they are. A failure
    // part-way leaves the files already copied in place.
    for (const QFileInfo& entry : QDir(backupPath).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        // canonicalFilePath resolves links inside the backup, so the real file's content is
        // copied.
        copyFileReplacing(entry.canonicalFilePath(), config.filePath(entry.fileName()));
    }
}

void deleteConfigBackup(const project::ProjectPaths& paths, const QString& backupPath) {
    if (!insideBackups(paths, backupPath)) {
        throw UserError(QStringLiteral("Backup not found: ") + backupPath);
    }
    // removeTree unlinks a link rather than following it, so only the backup folder's own entries
    // are deleted.
    removeTree(backupPath);
}

// When the folder does not exist, removeTree does nothing and no error is raised.
void clearConfigBackups(const project::ProjectPaths& paths) { removeTree(configBackupsDir(paths)); }

} // namespace zanthe::backup
