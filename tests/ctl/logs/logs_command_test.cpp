/*
 * Checks zanthectl logs on logs/openclaw.log: the last n lines, the error lines, ANSI colour codes
 * removed, usage errors, and --follow printing new lines as they are appended. A missing log
 * prints nothing and still succeeds.
 */
#include "support/temp_installation.h"
#include "support/zanthectl_run.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using zanthe::testing::TempInstallation;

namespace {

using zanthe::testing::CtlRun;

CtlRun zanthectl(const TempInstallation& inst, const QStringList& words) {
    return zanthe::testing::runZanthectl(QStringList{"--root", inst.root(), "logs"} + words);
}

// Sample log: two lines wrapped in ANSI colour sequences, a TypeError with an indented stack line,
// and plain lines.
const char kLog[] = "12:00:00 [gateway] starting...\n"
                    "\x1B[36mready\x1B[39m\n"
                    "\x1B[31mmodel call failed\x1B[39m\n"
                    "TypeError: boom\n"
                    "    at f (a.js:1:1)\n"
                    "done\n";

} // namespace

TEST(ZanthectlLogs, PrintsTheLastLinesOrTheErrorsWithoutEscapes) {
    TempInstallation inst;
    EXPECT_EQ(zanthectl(inst, {}).out, QString());  // no log yet: nothing, and success
    inst.write("logs/openclaw.log", kLog);

    CtlRun run = zanthectl(inst, {"-n", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // -n 2 gives the last two lines of the file.
    EXPECT_EQ(run.out, QStringLiteral("    at f (a.js:1:1)\ndone\n"));

    run = zanthectl(inst, {"--errors"});
    // --errors keeps the failed model call, the TypeError and its stack line, with colour codes
    // stripped. -n then counts among those lines only.
    EXPECT_EQ(run.out, QStringLiteral("model call failed\nTypeError: boom\n    at f (a.js:1:1)\n"));
    run = zanthectl(inst, {"--errors", "-n", "1"});
    EXPECT_EQ(run.out, QStringLiteral("    at f (a.js:1:1)\n"));

    // A missing count, a non-numeric count and an unknown option are each usage errors with exit 2
    // and the usage text.
    for (const QStringList& wrong : {QStringList{"-n"}, QStringList{"-n", "x"}, QStringList{"--colour"}}) {
        run = zanthectl(inst, wrong);
        EXPECT_EQ(run.exitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: zanthectl logs"))) << run.err.toStdString();
    }
}

TEST(ZanthectlLogs, FollowPrintsNewLinesUntilInterrupted) {
    TempInstallation inst;
    inst.write("logs/openclaw.log", kLog);
    QProcess process;
    process.start(QStringLiteral(ZANTHE_BINARY_DIR "/zanthectl"),
                  {"--root", inst.root(), "logs", "--follow", "--errors", "-n", "1"});
    QByteArray out;
    // Reads output in short waits while events turn, and succeeds only on an exact match within 5
    // s.
    auto waitForOutput = [&](const QByteArray& expected) {
        return QTest::qWaitFor([&] {
            process.waitForReadyRead(50);
            out += process.readAllStandardOutput();
            return out == expected;
        }, 5000);
    };
    EXPECT_TRUE(waitForOutput("    at f (a.js:1:1)\n")) << out.toStdString();
    QFile log(inst.path("logs/openclaw.log"));
    ASSERT_TRUE(log.open(QIODevice::Append));
    // Of the appended lines only the Error line passes the filter, so calm must not appear.
    log.write("calm\nError: Gateway failed to start: port 18789 in use\n");
    log.close();
    EXPECT_TRUE(waitForOutput("    at f (a.js:1:1)\nError: Gateway failed to start: port 18789 in use\n"))
        << out.toStdString();
    // Follow mode runs until stopped. terminate ends it, and the process must exit within 5 s.
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(5000));
}
