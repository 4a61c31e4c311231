/*
 * Tests RuntimeChildProcess with a SubstituteInstallation, whose fake gateway is steered by
 * switches set through setSwitches. startGateway launches it with the bundled Node, the entry
 * script, the gateway arguments on port 18789 and the runtime environment, and sends its output to
 * openClawLog. The tests then use waitForRuntimeWebUiReadyOrFail and the web UI probes to observe
 * the child, its log and its exit. Shortened waits keep failing tests fast.
 */
#include "core/runtime/services/runtime_child_process.h"
#include "core/runtime/services/runtime_process_environment.h"
#include "core/runtime/services/runtime_web_ui.h"

#include "core/errors/user_error.h"
#include "fixtures/substitute_runtime.h"
#include "support/await.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

namespace zanthe::runtime {
namespace {

using testing::SubstituteInstallation;

class GatewayChild : public ::testing::Test {
protected:
    std::shared_ptr<RuntimeChildProcess> startGateway() {
        const project::ProjectPaths paths = installation_.paths();
        // Created first so the folder of the log path exists when the child starts.
        QDir().mkpath(paths.logsDir());
        QStringList arguments{paths.openClawEntry(), "gateway", "--port", "18789", "--verbose"};
        return testing::await(RuntimeChildProcess::start(
            *paths.nodeExecutable(), arguments, paths.openClawDir(),
            runtimeProcessEnvironment(paths, QProcessEnvironment::systemEnvironment()), paths.openClawLog()));
    }

    // A 10 s limit with a 100 ms poll means readiness is checked at most about 100 times.
    RuntimeWaitSettings quickWaits() const {
        RuntimeWaitSettings settings;
        settings.startupLimit = std::chrono::seconds(10);
        settings.startupPoll = std::chrono::milliseconds(100);
        return settings;
    }

    SubstituteInstallation installation_;
};

TEST_F(GatewayChild, BothStreamsGoIntoTheLogAndTheExitIsNoticed) {
    // With a heartbeat every 20 ms, "heartbeat 4" shows the child has kept writing after becoming
    // ready.
    installation_.setSwitches({{"gateway", {{"heartbeatMs", 20}}}});
    auto child = startGateway();
    testing::await(waitForRuntimeWebUiReadyOrFail(installation_.paths().openClawLog(), child, quickWaits()));
    QTRY_VERIFY_WITH_TIMEOUT(installation_.log().contains("heartbeat 4"), 5000);

    QElapsedTimer clock;
    bool exited = false;
    QObject::connect(child.get(), &RuntimeChildProcess::exited, [&] { exited = true; });
    clock.start();
    // The "received SIGTERM" line below shows terminate sends SIGTERM, and the substitute ends on
    // it with code 0.
    child->terminate();
    QTRY_VERIFY_WITH_TIMEOUT(exited, 5000);
    EXPECT_LT(clock.elapsed(), 3000);  // at once, not after a kill timer
    EXPECT_EQ(child->exitCode(), 0);

    const QString log = installation_.log();
    EXPECT_TRUE(log.startsWith("[gateway] starting substitute")) << log.toStdString();
    EXPECT_TRUE(log.contains("[gateway] heartbeat 1\n[gateway] heartbeat 2\n"));  // stdout, then stderr
    EXPECT_TRUE(log.contains("received SIGTERM"));
    // The process was reaped: no zombie is left behind.
    EXPECT_NE(::kill(static_cast<pid_t>(child->pid()), 0), 0);
}

// Earlier log content stays at the start: the child's output is appended, never truncated.
TEST_F(GatewayChild, LogIsAppendedAcrossRuns) {
    installation_.write("logs/openclaw.log", "earlier run\n");
    installation_.setSwitches({{"gateway", {{"exitCode", 0}}}});
    auto child = startGateway();
    QTRY_VERIFY_WITH_TIMEOUT(child->exitCode().has_value(), 5000);
    EXPECT_TRUE(installation_.log().startsWith("earlier run\n[gateway] starting substitute"));
}

// The child prints one line with colour codes and exits with 1. The error keeps only the text
// after "Gateway failed to start: ", with no colour codes. Even with a 500 ms poll, the exit ends
// the wait well before the 10 s limit.
TEST_F(GatewayChild, AChildThatExitsAtOnceEndsTheStartupWaitWithItsMessage) {
    installation_.setSwitches(
        {{"gateway", {{"exitCode", 1}, {"colour", true}, {"lines", {"Gateway failed to start: port 18789 in use"}}}}});
    auto child = startGateway();
    QElapsedTimer clock;
    clock.start();
    RuntimeWaitSettings settings = quickWaits();
    settings.startupPoll = std::chrono::milliseconds(500);
    try {
        testing::await(waitForRuntimeWebUiReadyOrFail(installation_.paths().openClawLog(), child, settings));
        FAIL() << "expected a failure";
    } catch (const UserError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("启动失败：port 18789 in use"));
    }
    EXPECT_LT(clock.elapsed(), 5000);  // not after the 10 s start limit
}

// Releasing the shared_ptr does not end the process: the log keeps growing, the pid is alive and
// the web UI answers. The test then sends SIGTERM itself and waits up to 5 s, so no gateway is
// left for the next test.
TEST_F(GatewayChild, DroppingTheHandleLeavesTheGatewayRunning) {
    installation_.setSwitches({{"gateway", {{"heartbeatMs", 20}}}});
    auto child = startGateway();
    testing::await(waitForRuntimeWebUiReadyOrFail(installation_.paths().openClawLog(), child, quickWaits()));
    const qint64 pid = child->pid();
    child.reset();
    // It goes on beating after the handle is gone.
    const qsizetype logged = installation_.log().size();
    QTRY_VERIFY_WITH_TIMEOUT(installation_.log().size() > logged, 5000);
    EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0);
    EXPECT_TRUE(testing::await(isRuntimeWebUiReady()));
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    testing::await(waitForRuntimeWebUiStopped(std::chrono::seconds(5)));
    EXPECT_FALSE(testing::await(isRuntimeWebUiReady()));
}

// A program path that does not exist yields a UserError with the start-failure prefix instead of a
// hang or a crash.
TEST_F(GatewayChild, AProgramThatCannotStartFailsWithAMessage) {
    try {
        testing::await(RuntimeChildProcess::start(installation_.path("node_mac/bin/missing-node"), {}, installation_.root(),
                                                  QProcessEnvironment::systemEnvironment(),
                                                  installation_.path("gateway.log")));
        FAIL() << "expected a failure";
    } catch (const UserError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("启动失败"))) << error.message().toStdString();
    }
}

} // namespace
} // namespace zanthe::runtime
