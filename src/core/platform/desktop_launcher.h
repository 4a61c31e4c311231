#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// Desktop actions that differ between systems: opening an address in the browser,
// and opening a terminal window at a folder, either running a command line or with
// a command line typed in for the user to review. macOS uses `open` and `osascript`
// driving Terminal; Linux uses `xdg-open` and a terminal emulator found on the
// search path, with bash at the prompt. The text each form builds comes from pure
// functions below.
namespace zanthe::platform {

enum class DesktopSystem { macOS, freedesktop };

// The system this build runs on.
DesktopSystem hostDesktopSystem();

// A program and its arguments, started without a shell.
struct LaunchCommand {
    QString program;
    QStringList arguments;
    bool operator==(const LaunchCommand&) const = default;
};

// The programs the desktop actions start. The environment variables
// ZANTHE_URL_OPENER and ZANTHE_TERMINAL replace the defaults, so that tests and
// scripts record the calls instead of opening windows.
struct DesktopSettings {
    DesktopSystem system = hostDesktopSystem();
    // `open` on macOS, `xdg-open` on Linux.
    QString urlOpener;
    // `osascript` on macOS; on Linux the first terminal emulator found, or empty.
    QString terminal;

    static DesktopSettings current();
};

// Terminal opens its windows with the user's login environment, not with the
// environment of the program asking for them. A window that needs other variables
// (API keys, the runtime's paths) reads them from an owner-only file that its shell
// sources and removes before anything else, so that no value appears in script text
// or on a command line.

// Shell text that turns `inherited` into `wanted`: `export NAME='value'` for every
// variable set or changed, `unset NAME` for every one removed, in name order. Names
// a shell cannot assign are left out.
QString shellEnvironmentScript(const QProcessEnvironment& wanted, const QProcessEnvironment& inherited);

// Writes `script` to a new owner-only file in the temporary folder and yields its
// path. Throws UserError when it cannot be written.
QString writeEnvironmentFile(const QString& script);

// AppleScript that opens a Terminal window, enters `root`, sources and removes
// `environmentFile` when one is given, and runs `commandLine` (already quoted for
// the shell) at once.
QString macTerminalRunScript(const QString& root, const QString& commandLine, const QString& environmentFile = {});

// AppleScript that puts `commandText` on the clipboard, opens a Terminal window in
// `root` (sourcing and removing `environmentFile` when one is given) and pastes the
// text without pressing Return.
QString macTerminalPrefillScript(const QString& root, const QString& commandText,
                                 const QString& environmentFile = {});

LaunchCommand urlOpenCommand(const DesktopSettings& settings, const QString& url);
// `environmentFile` is used on macOS only (see above); elsewhere the terminal is
// started with the environment itself.
LaunchCommand terminalRunCommand(const DesktopSettings& settings, const QString& root, const QString& commandLine,
                                 const QString& environmentFile = {});
LaunchCommand terminalPrefillCommand(const DesktopSettings& settings, const QString& root,
                                     const QString& commandText, const QString& environmentFile = {});

// Starts the URL opener and completes once it has started (not waiting for it).
// Throws UserError when it cannot be started.
QCoro::Task<> openUrl(QString url);

// Opens a terminal at `root` that runs `commandLine`, detached from the
// application, with `environment`. On macOS it waits for osascript and fails with
// its output when it exits non-zero. Throws UserError when it cannot be started.
QCoro::Task<> openTerminalRunning(QString root, QString commandLine, QProcessEnvironment environment);

// Opens a terminal at `root` with `commandText` typed in but not run, with
// `environment`. On macOS it waits for osascript and fails with its output when it
// exits non-zero; on Linux the terminal is started detached.
QCoro::Task<> openTerminalPrefilled(QString root, QString commandText, QProcessEnvironment environment);

} // namespace zanthe::platform
