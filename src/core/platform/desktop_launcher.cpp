/*
 * Turns desktop actions into concrete launches. DesktopSettings::current picks the URL opener and
 * terminal, honouring ZANTHE_URL_OPENER and ZANTHE_TERMINAL. Pure builders then produce a
 * LaunchCommand: bash arguments for a Linux terminal emulator, or an AppleScript for osascript. On
 * Linux the command is started detached with the wanted environment. On macOS the environment
 * differences go to a temporary file that the window sources and deletes, and osascript is awaited
 * so that its failures surface as UserError.
 */
#include "core/platform/desktop_launcher.h"

#include "core/errors/user_error.h"
#include "core/platform/process_runner.h"
#include "core/platform/terminal_quoting.h"
#include "core/platform/write_fully.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace zanthe::platform {

namespace {

// bash scripts for the Linux terminal: the folder and the command arrive as
// positional arguments, so no path or command is ever spliced into script text.
// The trailing interactive shell keeps the window open once the command ends.
constexpr auto kLinuxRunScript = "cd -- \"$1\" || exit 1; eval \"$2\"; exec bash -i";
// read -e -i puts $2 on an editable prompt showing the folder; the line as the user leaves it is
// evaluated only if read succeeds, and an interactive bash follows either way.
constexpr auto kLinuxPrefillScript =
    "cd -- \"$1\" || exit 1; read -r -e -i \"$2\" -p \"$PWD\\$ \" line && eval \"$line\"; exec bash -i";

QString findLinuxTerminal() {
    // Candidates are tried in this order and the first found on the search path wins; when none is
    // found the empty result makes requireTerminal refuse later.
    for (const char* candidate : {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(candidate));
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

// How a terminal emulator is told which program to run in its window.
QStringList linuxTerminalArguments(const QString& terminal, const QString& root, const char* script,
                                   const QString& argument) {
    const QString name = QFileInfo(terminal).fileName();
    QStringList arguments;
    if (name == QLatin1String("gnome-terminal")) {
        // gnome-terminal takes the folder as an option and runs what follows --; the script's cd
        // repeats it.
        arguments << QStringLiteral("--working-directory=") + root << QStringLiteral("--");
    } else if (name == QLatin1String("xfce4-terminal")) {
        arguments << QStringLiteral("-x");
    } else {
        // Every other emulator, including konsole and xterm, gets -e.
        arguments << QStringLiteral("-e");
    }
    // After bash -c and the script, the word zanthe becomes $0, so root is $1 and the command is
    // $2, as the scripts expect.
    arguments << QStringLiteral("bash") << QStringLiteral("-c") << QString::fromLatin1(script)
              << QStringLiteral("zanthe") << root << argument;
    return arguments;
}

void requireTerminal(const DesktopSettings& settings) {
    if (settings.terminal.isEmpty()) {
        throw UserError(QStringLiteral("未找到可用的终端程序，请安装一个终端模拟器（例如 xterm）。"));
    }
}

void startDetached(const LaunchCommand& command, const QString& workingDirectory,
                   const std::optional<QProcessEnvironment>& environment) {
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setWorkingDirectory(workingDirectory);
    if (environment) {
        process.setProcessEnvironment(*environment);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    // startDetached returns at once and the child is not tracked, so only a failure to start is
    // reported.
    if (!process.startDetached()) {
        throw UserError(QStringLiteral("无法启动 %1：%2").arg(command.program, process.errorString()));
    }
}

// The shell text a macOS window runs first: into the folder, then the environment
// file read and removed.
QString macWindowPrelude(const QString& root, const QString& environmentFile) {
    // Paths are escaped as shell words inside an AppleScript string, because the prelude ends up
    // inside do script "...".
    QString prelude = QStringLiteral("cd ") + appleScriptEscapedShellArg(root);
    if (!environmentFile.isEmpty()) {
        const QString file = appleScriptEscapedShellArg(environmentFile);
        // The file is sourced and then removed at once, so its values outlive it only in the
        // window's shell.
        prelude += QStringLiteral("; . ") + file + QStringLiteral("; rm -f ") + file;
    }
    return prelude;
}

// Runs osascript and waits for it; the environment file is removed when the window
// never came to read it.
QCoro::Task<> runOsascript(LaunchCommand command, QString root, QString environmentFile) {
    ProcessOptions options;
    options.workingDirectory = root;
    const ProcessResult result = co_await runProcess(command.program, command.arguments, options);
    // When osascript fails to start or exits non-zero, no window will source and remove the file,
    // so it is deleted here before the error is thrown.
    if (!result.started || result.exitCode != 0) {
        if (!environmentFile.isEmpty()) {
            QFile::remove(environmentFile);
        }
        if (!result.started) {
            throw UserError(QStringLiteral("无法启动 %1：%2").arg(command.program, result.errorText));
        }
        const QString error = result.stderrText().trimmed();
        throw UserError(error.isEmpty() ? result.stdoutText().trimmed() : error);
    }
}

QString environmentFileFor(const QProcessEnvironment& environment) {
    const QString script = shellEnvironmentScript(environment, QProcessEnvironment::systemEnvironment());
    // No file is written when nothing differs from the system environment; the empty path then
    // makes the prelude skip sourcing.
    return script.isEmpty() ? QString() : writeEnvironmentFile(script);
}

} // namespace

QString shellEnvironmentScript(const QProcessEnvironment& wanted, const QProcessEnvironment& inherited) {
    // Only names a POSIX shell can assign pass; any other name is skipped, neither exported nor
    // unset.
    static const QRegularExpression assignable(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Merging, sorting and deduplicating both key lists visits each name once in sorted order, so
    // the script is deterministic.
    QStringList names = wanted.keys() + inherited.keys();
    names.sort();
    names.removeDuplicates();
    QString script;
    for (const QString& name : names) {
        if (!assignable.match(name).hasMatch()) {
            continue;
        }
        // Example: wanted {A=1, B=2} against inherited {B=2, C=3} gives export A='1' then unset C;
        // B is unchanged and left out.
        if (!wanted.contains(name)) {
            script += QStringLiteral("unset ") + name + QLatin1Char('\n');
        } else if (!inherited.contains(name) || inherited.value(name) != wanted.value(name)) {
            script += QStringLiteral("export ") + name + QLatin1Char('=') + quotePosix(wanted.value(name)) +
                      QLatin1Char('\n');
        }
    }
    return script;
}

QString writeEnvironmentFile(const QString& script) {
    // mkstemp replaces the six X's in place with a unique suffix, so name becomes the real path.
    QByteArray name = QFile::encodeName(QDir(QDir::tempPath()).filePath(QStringLiteral("zanthe-env-XXXXXX")));
    const int fd = ::mkstemp(name.data());  // created owner-only
    const auto fail = [](int error) {
        throw UserError(QStringLiteral("无法准备终端环境：%1").arg(QString::fromLocal8Bit(std::strerror(error))));
    };
    if (fd < 0) {
        fail(errno);
    }
    const QByteArray text = script.toUtf8();
    // On a failed write the descriptor is closed and the partial file unlinked before throwing, so
    // nothing is left behind.
    if (const int error = writeFully(fd, text.constData(), static_cast<std::size_t>(text.size())); error != 0) {
        ::close(fd);
        ::unlink(name.constData());
        fail(error);
    }
    ::close(fd);
    // The caller owns the file; in this file it is removed by the window's shell, or by
    // runOsascript on failure.
    return QFile::decodeName(name);
}

DesktopSystem hostDesktopSystem() {
#ifdef Q_OS_MACOS
    return DesktopSystem::macOS;
#else
    return DesktopSystem::freedesktop;
#endif
}

DesktopSettings DesktopSettings::current() {
    DesktopSettings settings;
    const bool mac = settings.system == DesktopSystem::macOS;
    settings.urlOpener = qEnvironmentVariable("ZANTHE_URL_OPENER", mac ? QStringLiteral("open")
                                                                        : QStringLiteral("xdg-open"));
    // ZANTHE_TERMINAL wins even when it is set to an empty string, which then makes
    // requireTerminal refuse.
    settings.terminal = qEnvironmentVariableIsSet("ZANTHE_TERMINAL") ? qEnvironmentVariable("ZANTHE_TERMINAL")
                        : mac                                       ? QStringLiteral("osascript")
                                                                    : findLinuxTerminal();
    return settings;
}

QString macTerminalRunScript(const QString& root, const QString& commandLine, const QString& environmentFile) {
    QString script;
    script += QStringLiteral("tell application \"Terminal\"\n");
    script += QStringLiteral("activate\n");
    // Prelude and command share one do script string; the command line must already be quoted for
    // the shell and is only escaped for AppleScript here.
    script += QStringLiteral("do script \"") + macWindowPrelude(root, environmentFile) + QStringLiteral("; ") +
              appleScriptEscaped(commandLine) + QStringLiteral("\"\n");
    script += QStringLiteral("end tell\n");
    return script;
}

QString macTerminalPrefillScript(const QString& root, const QString& commandText, const QString& environmentFile) {
    QString script;
    script += QStringLiteral("set the clipboard to \"") + appleScriptEscaped(commandText) + QStringLiteral("\"\n");
    script += QStringLiteral("tell application \"Terminal\"\n");
    script += QStringLiteral("activate\n");
    script += QStringLiteral("do script \"") + macWindowPrelude(root, environmentFile) + QStringLiteral("\"\n");
    script += QStringLiteral("end tell\n");
    // The delay lets the new window take focus before Command-V pastes the clipboard into it;
    // Return is never sent.
    script += QStringLiteral("delay 0.4\n");
    script += QStringLiteral("tell application \"System Events\"\n");
    script += QStringLiteral("keystroke \"v\" using command down\n");
    script += QStringLiteral("end tell\n");
    return script;
}

LaunchCommand urlOpenCommand(const DesktopSettings& settings, const QString& url) {
    return {settings.urlOpener, {url}};
}

LaunchCommand terminalRunCommand(const DesktopSettings& settings, const QString& root, const QString& commandLine,
                                 const QString& environmentFile) {
    if (settings.system == DesktopSystem::macOS) {
        // On macOS the settings' terminal is osascript, which takes the whole script after -e.
        return {settings.terminal, {QStringLiteral("-e"), macTerminalRunScript(root, commandLine, environmentFile)}};
    }
    // On Linux environmentFile is ignored; the environment is given to the process instead.
    return {settings.terminal, linuxTerminalArguments(settings.terminal, root, kLinuxRunScript, commandLine)};
}

LaunchCommand terminalPrefillCommand(const DesktopSettings& settings, const QString& root,
                                     const QString& commandText, const QString& environmentFile) {
    if (settings.system == DesktopSystem::macOS) {
        return {settings.terminal,
                {QStringLiteral("-e"), macTerminalPrefillScript(root, commandText, environmentFile)}};
    }
    return {settings.terminal, linuxTerminalArguments(settings.terminal, root, kLinuxPrefillScript, commandText)};
}

QCoro::Task<> openUrl(QString url) {
    startDetached(urlOpenCommand(DesktopSettings::current(), url), QString(), std::nullopt);
    co_return;
}

QCoro::Task<> openTerminalRunning(QString root, QString commandLine, QProcessEnvironment environment) {
    const DesktopSettings settings = DesktopSettings::current();
    requireTerminal(settings);
    if (settings.system != DesktopSystem::macOS) {
        // The emulator is started with the environment itself, so no file is written.
        startDetached(terminalRunCommand(settings, root, commandLine), root, environment);
        co_return;
    }
    // The file must exist before the script is built, since the AppleScript embeds its path.
    const QString environmentFile = environmentFileFor(environment);
    co_await runOsascript(terminalRunCommand(settings, root, commandLine, environmentFile), root, environmentFile);
}

QCoro::Task<> openTerminalPrefilled(QString root, QString commandText, QProcessEnvironment environment) {
    const DesktopSettings settings = DesktopSettings::current();
    requireTerminal(settings);
    if (settings.system != DesktopSystem::macOS) {
        startDetached(terminalPrefillCommand(settings, root, commandText), root, environment);
        co_return;
    }
    const QString environmentFile = environmentFileFor(environment);
    co_await runOsascript(terminalPrefillCommand(settings, root, commandText, environmentFile), root, environmentFile);
}

} // namespace zanthe::platform
