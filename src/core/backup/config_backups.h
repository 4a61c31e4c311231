#pragma once

#include "core/project/project_paths.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Configuration backups: time-stamped folders under config/backups/ holding copies of
// the configuration documents. A backup is filled in a ".partial" folder and renamed
// into place when complete, so a backup that is listed is always whole.
namespace zanthe::backup {

// One backup folder.
struct BackupEntry {
    QString path;           // absolute path of the folder
    QDateTime modifiedAt;   // the folder's last modification, local time

    QString name() const;
    bool operator==(const BackupEntry&) const = default;
};

// The documents a backup holds, in the order they are copied (all in config/).
const QStringList& backedUpConfigFiles();

// config/backups of the installation.
QString configBackupsDir(const project::ProjectPaths& paths);

// The folder name for a backup made at `time`: 2025-03-07T09-05-31.
QString backupFolderName(const QDateTime& time);

// Creates a backup named after `time` (a backup of the same second is replaced)
// and returns it.
BackupEntry createConfigBackup(const project::ProjectPaths& paths, const QDateTime& time);

// Every complete backup, newest first; empty when there is none.
QList<BackupEntry> listConfigBackups(const project::ProjectPaths& paths);

// The backup folder named `name` directly inside config/backups. Throws UserError
// for a name that is not a plain folder name or a backup that does not exist.
QString configBackupPath(const project::ProjectPaths& paths, const QString& name);

// Copies every file of the backup folder into config/, each replacing the live file
// atomically. Throws UserError "Backup not found: <path>" for a missing folder.
void restoreConfigBackup(const project::ProjectPaths& paths, const QString& backupPath);

// Deletes one backup folder (which must lie inside config/backups) without
// following links.
void deleteConfigBackup(const project::ProjectPaths& paths, const QString& backupPath);

// Deletes config/backups with everything in it.
void clearConfigBackups(const project::ProjectPaths& paths);

} // namespace zanthe::backup
