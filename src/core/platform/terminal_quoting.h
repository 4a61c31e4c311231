#pragma once

#include <QString>

// Quoting for command lines typed into a terminal and for AppleScript string
// literals. The quick commands and the provider logins build their terminal text
// with these, so both quote alike.
namespace zanthe::platform {

// A double quote, `text` with every double quote doubled, a double quote.
QString quoteCommand(const QString& text);

// A single quote, `text` with every single quote written as '\'', a single quote:
// a POSIX shell reads it back unchanged.
QString quotePosix(const QString& text);

// Backslashes doubled, then a backslash before every double quote: the result can
// stand between double quotes in an AppleScript string literal.
QString appleScriptEscaped(const QString& text);

// appleScriptEscaped(quotePosix(text)).
QString appleScriptEscapedShellArg(const QString& text);

} // namespace zanthe::platform
