#include "core/logs/log_tail.h"

#include "core/logs/log_lines.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace zanthe::logs {

namespace {

constexpr qint64 kChunk = 64 * 1024;

// The bytes at the end of the file that hold at least its last `maxLines` lines,
// read backwards chunk by chunk and at most `maxBytes` of them. The line cut in two
// at the front is dropped.
QByteArray readEnd(QFile& file, int maxLines, qint64 maxBytes) {
    const qint64 size = file.size();
    const qint64 floor = std::max<qint64>(0, size - maxBytes);
    qint64 start = size;
    QByteArray bytes;
    qint64 terminators = 0;
    // One line feed more than lines: the one that ends the line before ours.
    while (start > floor && terminators <= maxLines) {
        const qint64 step = std::min(kChunk, start - floor);
        start -= step;
        file.seek(start);
        const QByteArray chunk = file.read(step);
        terminators += chunk.count('\n');
        bytes.prepend(chunk);
    }
    if (start > 0) {
        const qsizetype firstBreak = bytes.indexOf('\n');
        bytes.remove(0, firstBreak < 0 ? bytes.size() : firstBreak + 1);
    }
    return bytes;
}

} // namespace

QStringList splitLogLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype lineStart = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes.at(i);
        if (c != '\n' && c != '\r') {
            continue;
        }
        lines << QString::fromUtf8(bytes.constData() + lineStart, i - lineStart);
        if (c == '\r' && i + 1 < size && bytes.at(i + 1) == '\n') {
            ++i;
        }
        lineStart = i + 1;
    }
    if (lineStart < size) {
        lines << QString::fromUtf8(bytes.constData() + lineStart, size - lineStart);
    }
    return lines;
}

LogTail readLogTail(const QString& path, int maxLines, qint64 maxBytes) {
    LogTail tail;
    QFile file(path);
    if (maxLines <= 0 || !file.open(QIODevice::ReadOnly)) {
        tail.endOffset = file.isOpen() ? file.size() : 0;
        return tail;
    }
    tail.endOffset = file.size();
    QStringList lines = splitLogLines(readEnd(file, maxLines, maxBytes));
    if (lines.size() > maxLines) {
        lines = lines.mid(lines.size() - maxLines);
    }
    tail.lines = std::move(lines);
    return tail;
}

LogFacts readLogFacts(const QString& path, qint64 maxBytes) {
    LogFacts facts;
    const QFileInfo info(path);
    if (!info.isFile()) {
        return facts;
    }
    facts.exists = true;
    facts.size = info.size();
    facts.lastModified = info.lastModified();

    // Everything within the byte limit, then only the part since the last start.
    QStringList lines = readLogTail(path, std::numeric_limits<int>::max() - 1, maxBytes).lines;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (isRunStart(lines.at(i))) {
            lines = lines.mid(i);
            break;
        }
    }
    QStringList current;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isErrorLine(lines.at(i))) {
            continue;
        }
        ++facts.lastRunErrorCount;
        current = {lines.at(i)};
        while (i + 1 < lines.size() && !isErrorLine(lines.at(i + 1)) && isErrorContinuation(lines.at(i + 1))) {
            current << lines.at(++i);
        }
    }
    facts.newestError = displayLines(current);
    return facts;
}

QString formatByteSize(qint64 bytes) {
    if (bytes < 1000) {
        return QStringLiteral("%1 B").arg(bytes);
    }
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace zanthe::logs
