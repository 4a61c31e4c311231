/*
 * Exercises the desktop launcher: the quoting helpers for double-quoted commands, POSIX shells and
 * AppleScript, the osascript scripts that open a Terminal window to run or paste a command, the
 * environment file such a window sources and deletes, and the per-system commands for URLs and
 * terminals. Several tests start real processes through runProcess and /bin/sh, so the quoting is
 * checked by a shell, not only by comparing strings. The URL opener and terminal are overridden
 * through ZANTHE_URL_OPENER and ZANTHE_TERMINAL, which the last test sets and then unsets.
 */
#include "core/platform/desktop_launcher.h"
#include "core/platform/terminal_quoting.h"

#include "core/errors/user_error.h"
#include "core/platform/process_runner.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace zanthe::platform {
namespace {

using testing::TempInstallation;

TEST(TerminalQuoting, QuotesForTheShellAndForAppleScript) {
    // quoteCommand wraps the text in double quotes and doubles inner ones. quotePosix closes the
    // single quote, adds an escaped quote and reopens, so O'Neil becomes 'O'\''Neil'.
    EXPECT_EQ(quoteCommand(R"(a "b" c)"), R"("a ""b"" c")");
    EXPECT_EQ(quotePosix("O'Neil dir"), R"('O'\''Neil dir')");
    // Inside AppleScript string literals, both backslash and double quote are escaped with a
    // backslash.
    EXPECT_EQ(appleScriptEscaped(R"(a\b "c")"), R"(a\\b \"c\")");
    // The backslash of '\'' is doubled inside the AppleScript literal.
    EXPECT_EQ(appleScriptEscapedShellArg("/Users/O'Neil"), R"('/Users/O'\\''Neil')");
}

TEST(MacTerminalScripts, PrefillScriptPastesTheCommandWithoutRunningIt) {
    // The folder holds a single quote and double quotes, so the cd line shows both layers: POSIX
    // quoting first, then AppleScript escaping. The command itself only goes to the clipboard and
    // is pasted with Command-V after a short delay, so it sits at the prompt unrun.
    const QString script = macTerminalPrefillScript("/Apps/O'Neil \"x\"", R"("node_mac/bin/node" "openclaw/openclaw.mjs" "status")");
    EXPECT_EQ(script,
              "set the clipboard to \"\\\"node_mac/bin/node\\\" \\\"openclaw/openclaw.mjs\\\" \\\"status\\\"\"\n"
              "tell application \"Terminal\"\n"
              "activate\n"
              "do script \"cd '/Apps/O'\\\\''Neil \\\"x\\\"'\"\n"
              "end tell\n"
              "delay 0.4\n"
              "tell application \"System Events\"\n"
              "keystroke \"v\" using command down\n"
              "end tell\n");
}

TEST(MacTerminalScripts, RunScriptEntersTheRootAndRunsTheCommand) {
    // The cd and the already-quoted command share one do script, joined by a semicolon, so the
    // command runs in that window's shell after the cd. The space in the root shows it arrives
    // POSIX-quoted.
    EXPECT_EQ(macTerminalRunScript("/Apps/Zan the", "'/n/node' 'models'"),
              "tell application \"Terminal\"\n"
              "activate\n"
              "do script \"cd '/Apps/Zan the'; '/n/node' 'models'\"\n"
              "end tell\n");
}

TEST(MacTerminalScripts, AWindowReadsAndRemovesItsEnvironmentFileFirst) {
    // Given an environment file, the window sources it and deletes it before the command, so the
    // values do not stay on disk once the shell has read them.
    EXPECT_EQ(macTerminalRunScript("/Apps/Zan the", "'/n/node' 'models'", "/tmp/zanthe-env-AbC123"),
              "tell application \"Terminal\"\n"
              "activate\n"
              "do script \"cd '/Apps/Zan the'; . '/tmp/zanthe-env-AbC123'; rm -f '/tmp/zanthe-env-AbC123'; "
              "'/n/node' 'models'\"\n"
              "end tell\n");
    // The prefill script adds the same source-and-delete steps to its cd line, apart from the
    // pasted command.
    EXPECT_TRUE(macTerminalPrefillScript("/r", "ls", "/tmp/e").contains(
        "do script \"cd '/r'; . '/tmp/e'; rm -f '/tmp/e'\"\n"));
}

// The values reach a POSIX shell unchanged whatever they hold, inherited values
// that do not change are not repeated, and removed ones are unset.
TEST(TerminalEnvironment, TheEnvironmentFileTurnsTheWindowsEnvironmentIntoTheRuntimes) {
    // inherited is the window's starting environment; wanted is what the runtime should end up
    // with.
    QProcessEnvironment inherited;
    inherited.insert("HOME", "/Users/me");
    inherited.insert("PATH", "/usr/bin:/bin");
    inherited.insert("OPENCLAW_OAUTH_DIR", "/elsewhere");
    QProcessEnvironment wanted = inherited;
    wanted.remove("OPENCLAW_OAUTH_DIR");
    wanted.insert("PATH", "/Apps/Zan the/node_mac/bin:/usr/bin:/bin");
    // Both quote kinds, $, backticks, a backslash and a newline in one value check that sourcing
    // the file expands and splits nothing.
    wanted.insert("OPENAI_API_KEY", "sk-'quoted' \"double\" $HOME `id` \\ \n second line");
    wanted.insert("OPENCLAW_HOME", "/Apps/Zan the");
    // A hyphen makes this an invalid shell variable name, so the script must leave it out.
    wanted.insert("BAD-NAME", "skipped");
    const QString script = shellEnvironmentScript(wanted, inherited);
    EXPECT_FALSE(script.contains("HOME='/Users/me'"));
    EXPECT_FALSE(script.contains("BAD-NAME"));
    EXPECT_TRUE(script.startsWith("export OPENAI_API_KEY=")) << script.toStdString();
    EXPECT_TRUE(script.contains("unset OPENCLAW_OAUTH_DIR\n"));

    const QString file = writeEnvironmentFile(script);
    // Masking off the owner and user read/write bits must leave no bits, so the file holding the
    // key is open to no one else.
    EXPECT_EQ(QFileInfo(file).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    QProcessEnvironment shellEnvironment = inherited;
    ProcessOptions options;
    options.environment = shellEnvironment;
    // The probe starts from inherited, sources the file, deletes it and prints four variables.
    // ${OPENCLAW_OAUTH_DIR-unset} prints unset only when the variable does not exist, which tells
    // unset apart from empty.
    const QString probe = QStringLiteral(". %1; rm -f %1; printf '%s|%s|%s|%s' \"$OPENAI_API_KEY\" \"$PATH\" "
                                         "\"$OPENCLAW_HOME\" \"${OPENCLAW_OAUTH_DIR-unset}\"")
                              .arg(quotePosix(file));
    const ProcessResult result = testing::await(runProcess("/bin/sh", {"-c", probe}, options));
    EXPECT_EQ(result.stdoutText(), wanted.value("OPENAI_API_KEY") + "|" + wanted.value("PATH") + "|/Apps/Zan the|unset");
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(shellEnvironmentScript(inherited, inherited), QString());
}

TEST(DesktopCommands, EachSystemStartsItsOwnTools) {
    // Settings are the system, the URL opener and the terminal program, in that order.
    DesktopSettings mac{DesktopSystem::macOS, "open", "osascript"};
    EXPECT_EQ(urlOpenCommand(mac, "http://127.0.0.1:18789"), (LaunchCommand{"open", {"http://127.0.0.1:18789"}}));
    EXPECT_EQ(terminalRunCommand(mac, "/r", "ls"), (LaunchCommand{"osascript", {"-e", macTerminalRunScript("/r", "ls")}}));
    EXPECT_EQ(terminalPrefillCommand(mac, "/r", "ls"),
              (LaunchCommand{"osascript", {"-e", macTerminalPrefillScript("/r", "ls")}}));

    // On freedesktop the arguments depend on the terminal's name. gnome-terminal gets
    // --working-directory and -- before bash, with the root and command as the last two arguments,
    // while xterm is started with -e.
    DesktopSettings linux{DesktopSystem::freedesktop, "xdg-open", "/usr/bin/gnome-terminal"};
    const LaunchCommand gnome = terminalRunCommand(linux, "/r oot", "ls");
    EXPECT_EQ(gnome.arguments.mid(0, 3), QStringList({"--working-directory=/r oot", "--", "bash"}));
    EXPECT_EQ(gnome.arguments.mid(gnome.arguments.size() - 2), QStringList({"/r oot", "ls"}));
    linux.terminal = "/usr/bin/xterm";
    EXPECT_EQ(terminalPrefillCommand(linux, "/r", "ls").arguments.first(), "-e");
}

// A stand-in terminal emulator: runs the program it is given in place of a window.
QString writeFakeTerminal(const TempInstallation& installation) {
    // Drops a leading -e and executes the remaining arguments directly, so the launch runs its
    // command without opening a window.
    const QString path = installation.write("bin/fake-terminal", "#!/bin/sh\n[ \"$1\" = -e ] && shift\nexec \"$@\"\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(LinuxTerminal, RunsTheQuotedCommandInsideTheRootWhateverItsName) {
    TempInstallation installation;
    DesktopSettings linux{DesktopSystem::freedesktop, "xdg-open", writeFakeTerminal(installation)};
    // The launcher takes the command already POSIX-quoted. sh receives the output path as $0 and
    // writes its working folder there.
    const QString command = quotePosix("/bin/sh") + " " + quotePosix("-c") + " " +
                            quotePosix("pwd > \"$0\"") + " " + quotePosix(installation.path("where.txt"));
    const LaunchCommand launch = terminalRunCommand(linux, installation.root(), command);
    const ProcessResult result = testing::await(runProcess(launch.program, launch.arguments));
    EXPECT_TRUE(result.started);
    // The recorded working folder equals the root, so the launch did enter the root before running
    // the command.
    EXPECT_EQ(QString::fromUtf8(installation.read("where.txt")).trimmed(), installation.root());
}

TEST(DesktopActions, UseTheConfiguredOpenerAndReportOneThatCannotStart) {
    TempInstallation installation;
    const QString record = installation.path("opened.txt");
    const QString opener = installation.write("bin/opener", "#!/bin/sh\necho \"$@\" >> \"$OPENED\"\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The opener appends its arguments to the file named by OPENED, which it inherits from this
    // process.
    qputenv("OPENED", record.toUtf8());
    qputenv("ZANTHE_URL_OPENER", opener.toUtf8());
    testing::await(openUrl("http://127.0.0.1:18789"));
    // The opener may still be running when openUrl returns, so the file is polled for up to five
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(installation.read("opened.txt")), QString("http://127.0.0.1:18789\n"),
                              5000);

    // An opener path with no program behind it must surface as UserError.
    qputenv("ZANTHE_URL_OPENER", installation.path("bin/none").toUtf8());
    EXPECT_THROW(testing::await(openUrl("http://127.0.0.1:18789")), UserError);
    // With ZANTHE_TERMINAL empty, prefilling on freedesktop is expected to fail with UserError;
    // other systems skip this check.
    qputenv("ZANTHE_TERMINAL", "");
    if (hostDesktopSystem() == DesktopSystem::freedesktop) {
        EXPECT_THROW(testing::await(openTerminalPrefilled(installation.root(), "ls", QProcessEnvironment())), UserError);
    }
    // Both overrides are cleared so later tests in the process see the host defaults.
    qunsetenv("ZANTHE_URL_OPENER");
    qunsetenv("ZANTHE_TERMINAL");
}

} // namespace
} // namespace zanthe::platform
