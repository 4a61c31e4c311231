#pragma once

#include <QString>
#include <QStringList>

// Reading the runtime's captured output line by line. The runtime colours its
// console output even when it goes to a file, and colour is the only mark of its
// error and fatal levels in its "pretty" and "compact" styles, so the level is read
// from the raw line before the escapes are stripped for display.
namespace zanthe::logs {

// The line without terminal control sequences (colours, cursor movement, titles).
QString stripTerminalEscapes(const QString& line);

// The line is an error: written in red, or marked as error or fatal in text or in
// the JSON style, or one of the failure lines the start-failure message reads.
bool isErrorLine(const QString& rawLine);

// The line continues the error above it: a stack frame or an indented follow-up.
bool isErrorContinuation(const QString& rawLine);

// The line opens a run of the gateway ("[gateway] starting...").
bool isRunStart(const QString& rawLine);

// The error lines of `rawLines` with the stack traces and indented lines that
// follow them, stripped of escapes.
QStringList errorLines(const QStringList& rawLines);

// The same, over lines that arrive in batches: a trace that goes on into the next
// batch stays with its error.
class ErrorLineFilter {
public:
    QStringList feed(const QStringList& rawLines);
    void reset() { inError_ = false; }

private:
    bool inError_ = false;
};

// Stripped of escapes, each line cut to a length a page can show.
QStringList displayLines(const QStringList& rawLines);

// Keys, tokens and passwords replaced by a mask: the given known secrets anywhere,
// and anything that looks like one (sk-… keys, bot tokens, bearer tokens, values
// of fields named like key, token, secret or password, long opaque strings).
QString maskSecrets(QString text, const QStringList& knownSecrets = {});

// The longest line shown; longer lines end in "…".
inline constexpr int kMaxShownLineLength = 2000;

} // namespace zanthe::logs
