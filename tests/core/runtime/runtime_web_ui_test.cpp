/*
 * Tests how a startup failure message is built from the end of the runtime log, and the port probe
 * and waits that tell whether the web UI is up. buildRuntimeStartupFailureMessage strips terminal
 * colour escapes and skips blank lines. It then either quotes the reason after the newest failure
 * phrase or lists up to six trailing lines, falling back to one general message when the log gives
 * nothing. The stop wait returns once the port closes or its limit passes. The startup wait throws
 * a UserError carrying the log's message at its limit.
 */
#include "core/runtime/services/runtime_web_ui.h"

#include "core/errors/user_error.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace zanthe::runtime {
namespace {

using testing::TempInstallation;

const QString kGeneric = QStringLiteral("启动失败，请检查 OpenClaw 配置和运行环境。");

// Each call writes the log into its own new installation, so cases share no files.
QString messageFor(const QByteArray& log) {
    TempInstallation installation;
    return buildRuntimeStartupFailureMessage(installation.write("logs/openclaw.log", log));
}

TEST(RuntimeStartupFailureMessage, ExplainsTheLastLinesOfTheLog) {
    // The newest line with the failure phrase wins over older lines. Within one line, a
    // secret-resolution error wins and the text after it is kept. Otherwise the text after the
    // last failure phrase is used, trimmed of spaces and the carriage return.
    const struct {
        const char* name;
        QByteArray log;
        QString message;
    } cases[] = {
        {"gateway failure", "booting\nError: Gateway failed to start: port 18789 in use\n",
         QStringLiteral("启动失败：port 18789 in use")},
        {"newer gateway line wins over older secret line",
         "SecretRefResolutionError: key missing\nGateway failed to start: bad config\n",
         QStringLiteral("启动失败：bad config")},
        {"secret pattern wins within one line",
         "Gateway failed to start: SecretRefResolutionError: env OPENAI_KEY not set\n",
         QStringLiteral("启动失败：env OPENAI_KEY not set")},
        {"text after the last gateway phrase",
         "x Gateway failed to start: a; Gateway failed to start:   port busy  \r\n",
         QStringLiteral("启动失败：port busy")},
        {"only blank lines", "\n   \n\t\n", kGeneric},
        {"colour escapes removed",
         "\x1b[36m[gateway]\x1b[39m \x1b[31mGateway failed to start: \x1b[1mport 18789 in use\x1b[22m\x1b[39m\n",
         QStringLiteral("启动失败：port 18789 in use")},
        {"escape-only lines are blank", "one\n\x1b[0m\n\x1b[2K\n", QStringLiteral("启动失败：\none")},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(messageFor(row.log), row.message) << row.name;
    }
}

TEST(RuntimeStartupFailureMessage, SummarisesTheLastSixNonBlankLines) {
    QByteArray log;
    for (int line = 1; line <= 10; ++line) {
        log += "line " + QByteArray::number(line) + (line % 3 ? "\n" : "\n\n  \n");
    }
    EXPECT_EQ(messageFor(log), QStringLiteral("启动失败：\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10"));
}

TEST(RuntimeStartupFailureMessage, ReadsTheEndOfALargeLog) {
    QByteArray log;
    // The failure line comes last, after 200000 filler lines, so the message must still find it at
    // the end of a large file.
    for (int line = 0; line < 200000; ++line) {
        log += "[gateway] some verbose line number " + QByteArray::number(line) + "\n";
    }
    log += "Gateway failed to start: late failure\n";
    EXPECT_EQ(messageFor(log), QStringLiteral("启动失败：late failure"));
}

TEST(RuntimeStartupFailureMessage, MissingLogGivesTheGeneralMessage) {
    TempInstallation installation;
    EXPECT_EQ(buildRuntimeStartupFailureMessage(installation.path("logs/openclaw.log")), kGeneric);
}

TEST(RuntimeWebUiProbe, AnswersWhetherThePortAcceptsConnections) {
    // With nothing listening, the probe answers false; once a server listens on localhost 18789,
    // it answers true.
    EXPECT_FALSE(testing::await(isRuntimeWebUiReady()));
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 18789));
    EXPECT_TRUE(testing::await(isRuntimeWebUiReady()));
}

TEST(RuntimeWebUiWaits, StopWaitReturnsAfterItsTimeOutWhileThePortStaysOpen) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 18789));
    QElapsedTimer clock;
    clock.start();
    // The server keeps the port open, so this wait can only end at its 400 ms limit; the upper
    // bound checks that it does not run far past it.
    testing::await(waitForRuntimeWebUiStopped(std::chrono::milliseconds(400)));
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_LT(clock.elapsed(), 4000);
    server.close();
    clock.restart();
    // The port is closed now, so the wait returns at its first check rather than after 5 s.
    testing::await(waitForRuntimeWebUiStopped(std::chrono::milliseconds(5000)));
    EXPECT_LT(clock.elapsed(), 3000);  // at once, not after its 5 s limit
}

TEST(RuntimeWebUiWaits, StartupWaitFailsWithTheLogMessageAtTheLimit) {
    TempInstallation installation;
    const QString log = installation.write("logs/openclaw.log", "Gateway failed to start: never\n");
    RuntimeWaitSettings settings;
    // A 300 ms limit polled every 50 ms keeps the test short. Nothing listens on the port, so the
    // wait runs out and throws.
    settings.startupLimit = std::chrono::milliseconds(300);
    settings.startupPoll = std::chrono::milliseconds(50);
    try {
        testing::await(waitForRuntimeWebUiReadyOrFail(log, nullptr, settings));
        FAIL() << "expected a failure";
    } catch (const UserError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("启动失败：never"));
    }
}

} // namespace
} // namespace zanthe::runtime
