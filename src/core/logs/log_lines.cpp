#include "core/logs/log_lines.h"

#include <QRegularExpression>

#include <algorithm>

namespace zanthe::logs {

namespace {

constexpr QChar kEscape = QChar(0x1B);

// Skips one control sequence starting at `at` (an escape) and answers the index
// after it: CSI (ESC [ … final byte), OSC (ESC ] … BEL or ESC \), or a two-byte
// escape.
qsizetype skipEscape(const QString& line, qsizetype at) {
    const qsizetype size = line.size();
    if (at + 1 >= size) {
        return size;
    }
    const QChar kind = line.at(at + 1);
    if (kind == QLatin1Char('[')) {
        qsizetype i = at + 2;
        while (i < size && !(line.at(i).unicode() >= 0x40 && line.at(i).unicode() <= 0x7E)) {
            ++i;
        }
        return std::min(size, i + 1);
    }
    if (kind == QLatin1Char(']')) {
        for (qsizetype i = at + 2; i < size; ++i) {
            if (line.at(i).unicode() == 0x07) {
                return i + 1;
            }
            if (line.at(i) == kEscape && i + 1 < size && line.at(i + 1) == QLatin1Char('\\')) {
                return i + 2;
            }
        }
        return size;
    }
    return at + 2;
}

// A select-graphic-rendition sequence that turns the foreground red (31, 91, or a
// 256/true colour red is not used by the runtime).
bool paintsRed(const QString& rawLine) {
    if (!rawLine.contains(kEscape)) {
        return false;
    }
    static const QRegularExpression red(QStringLiteral("\\x1B\\[(?:[0-9]*;)*(?:31|91)(?:;[0-9]*)*m"));
    return red.match(rawLine).hasMatch();
}

} // namespace

QString stripTerminalEscapes(const QString& line) {
    if (!line.contains(kEscape)) {
        return line;
    }
    QString clean;
    clean.reserve(line.size());
    qsizetype i = 0;
    while (i < line.size()) {
        if (line.at(i) == kEscape) {
            i = skipEscape(line, i);
        } else {
            clean.append(line.at(i));
            ++i;
        }
    }
    return clean;
}

bool isErrorLine(const QString& rawLine) {
    if (paintsRed(rawLine)) {
        return true;
    }
    // Level words count only in capitals: "an error occurred" or "0 errors" is no error.
    static const QRegularExpression levelWords(QStringLiteral("\\b(?:ERROR|FATAL)\\b|\\bERR!"));
    static const QRegularExpression marked(QStringLiteral(
        "\\[(?:error|fatal)\\]"                                         // [error]
        "|(?:^|\\s)(?:error|fatal)(?::|\\s+\\|)"                          // "error: …"
        "|(?:^|[\\s\\[(])[A-Za-z]*(?:Error|Exception)(?: \\[[A-Z_]+\\])?:(?:\\s|$)"  // "TypeError: …"
        "|\"level\"\\s*:\\s*(?:\"(?:error|fatal)\"|(?:50|60)\\b)"            // the JSON style
        "|Gateway failed to start:"
        "|\\bUnhandled (?:promise )?rejection"),
        QRegularExpression::CaseInsensitiveOption);
    const QString clean = stripTerminalEscapes(rawLine);
    return levelWords.match(clean).hasMatch() || marked.match(clean).hasMatch();
}

bool isErrorContinuation(const QString& rawLine) {
    const QString clean = stripTerminalEscapes(rawLine);
    if (clean.trimmed().isEmpty()) {
        return false;
    }
    static const QRegularExpression follows(
        QStringLiteral("^\\s+\\S|^\\s*at\\s|^\\s*\\[cause\\]|^\\s*Caused by:|^\\s*\\.\\.\\. \\d+ more"));
    return follows.match(clean).hasMatch();
}

bool isRunStart(const QString& rawLine) {
    static const QRegularExpression start(QStringLiteral("\\[gateway\\] starting\\.\\.\\.\\s*$"));
    return start.match(stripTerminalEscapes(rawLine)).hasMatch();
}

QStringList errorLines(const QStringList& rawLines) { return ErrorLineFilter().feed(rawLines); }

QStringList ErrorLineFilter::feed(const QStringList& rawLines) {
    QStringList result;
    for (const QString& raw : rawLines) {
        if (isErrorLine(raw)) {
            inError_ = true;
        } else if (!(inError_ && isErrorContinuation(raw))) {
            inError_ = false;
            continue;
        }
        result << raw;
    }
    return displayLines(result);
}

QStringList displayLines(const QStringList& rawLines) {
    QStringList result;
    result.reserve(rawLines.size());
    for (const QString& raw : rawLines) {
        QString clean = stripTerminalEscapes(raw);
        if (clean.size() > kMaxShownLineLength) {
            clean.truncate(kMaxShownLineLength - 1);
            clean.append(QChar(0x2026));
        }
        result << clean;
    }
    return result;
}

QString maskSecrets(QString text, const QStringList& knownSecrets) {
    const QString mask = QStringLiteral("****");
    for (const QString& secret : knownSecrets) {
        // Very short values (a "1" or "on") would mask ordinary text.
        if (secret.trimmed().size() >= 6) {
            text.replace(secret.trimmed(), mask);
        }
    }
    // Values of fields named like a secret: key=value, key: value, "key": "value".
    static const QRegularExpression namedField(QStringLiteral(
        "((?:api[_-]?key|apikey|access[_-]?key|secret|token|password|passwd|authorization|bot[_-]?token)"
        "[A-Za-z_-]*\"?\\s*[:=]\\s*\"?)(?:Bearer\\s+)?([^\\s\",;&}]+)"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(namedField, QStringLiteral("\\1") + mask);
    static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)[A-Za-z0-9._~+/=-]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    text.replace(bearer, QStringLiteral("\\1") + mask);
    // Provider keys (sk-…, sk-ant-…), Telegram bot tokens (digits:secret), and long
    // opaque strings of letters and digits.
    static const QRegularExpression shaped(QStringLiteral(
        "\\bsk-[A-Za-z0-9_-]{8,}"
        "|\\b\\d{6,}:[A-Za-z0-9_-]{30,}"
        "|\\b(?=[A-Za-z0-9_-]*\\d)(?=[A-Za-z0-9_-]*[A-Za-z])[A-Za-z0-9_-]{32,}\\b"));
    text.replace(shaped, mask);
    return text;
}

} // namespace zanthe::logs
