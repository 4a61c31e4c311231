/*
 * Each function quotes by replacing characters and then wrapping the result. quotePosix closes the
 * quote, adds an escaped quote and reopens it, so "it's" becomes 'it'\''s'.
 * appleScriptEscapedShellArg escapes that quoted text for AppleScript, so the shell receives it
 * after AppleScript unescapes the literal.
 */
#include "core/platform/terminal_quoting.h"

namespace zanthe::platform {

QString quoteCommand(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString quotePosix(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString appleScriptEscaped(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return escaped;
}

QString appleScriptEscapedShellArg(const QString& text) {
    return appleScriptEscaped(quotePosix(text));
}

} // namespace zanthe::platform
