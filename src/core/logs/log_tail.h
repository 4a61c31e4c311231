#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace zanthe::logs {

// The end of a log file, read backwards from its end so that a log of any size
// costs only what is shown.
struct LogTail {
    // The last lines, oldest first, raw (escapes kept), without line terminators.
    QStringList lines;
    // The file's size when read: following goes on from here.
    qint64 endOffset = 0;
};

// The last `maxLines` complete or final lines of the file, reading at most
// `maxBytes` from its end (a line cut by that limit is dropped). A missing file is
// an empty tail. Invalid UTF-8 shows as replacement characters.
LogTail readLogTail(const QString& path, int maxLines, qint64 maxBytes = 8 * 1024 * 1024);

// Splits bytes into lines at LF, CR LF or a lone CR.
QStringList splitLogLines(const QByteArray& bytes);

// What the logs page says about the log.
struct LogFacts {
    bool exists = false;
    qint64 size = 0;
    QDateTime lastModified;
    // Error lines (without their stack traces) written since the last run started,
    // within the part of the log that was read.
    int lastRunErrorCount = 0;
    // The newest error line of the last run with its trace, escapes stripped.
    QStringList newestError;
};

// Reads the facts from the log's end (the last run, at most `maxBytes`).
LogFacts readLogFacts(const QString& path, qint64 maxBytes = 1024 * 1024);

// "12.3 MB", "512 KB", "0 B".
QString formatByteSize(qint64 bytes);

} // namespace zanthe::logs
