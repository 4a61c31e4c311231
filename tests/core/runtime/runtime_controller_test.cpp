/*
 * Tests RuntimeControllerImpl end to end against the SubstituteInstallation's fake gateway. start
 * validates the prerequisites and the model configuration, launches the gateway as a held
 * RuntimeChildProcess and waits for the web UI on port 18789. readStatus reports whether the
 * runtime is installed, running and ready, with a message. stop and restart end the runtime
 * whether or not this controller holds it. The fixture writes a usable model, builds controllers
 * with short waits through makeController and stops through a fresh controller in its destructor.
 * installation_.calls() records every launch of the substitute, with its arguments, working
 * folder, environment and pid.
 */
#include "core/runtime/services/runtime_controller_impl.h"

#include "core/config/services/file_config_repository.h"
#include "core/errors/user_error.h"
#include "fixtures/substitute_runtime.h"
#include "support/await.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace zanthe::runtime {
namespace {

using testing::SubstituteInstallation;

class Controller : public ::testing::Test {
protected:
    // The usable model is written before the context and controller exist, so start passes model
    // validation unless a test replaces config/model.json.
    Controller() {
        installation_.writeUsableModel();
        context_ = project::ProjectContextService::withRoot(installation_.root());
        controller_ = makeController();
    }

    ~Controller() override {
        // Never leave a gateway behind for the next test.
        try {
            // A fresh controller holds no child, so this stop has to find the runtime without a
            // handle. A UserError is swallowed because a destructor must not throw.
            testing::await(makeController()->stop());
        } catch (const UserError&) {
            // Another program holds the port: the test ends it.
        }
    }

    // Short timings throughout: a 10 s startup limit polled every 100 ms, and stop waits polled
    // every 50 ms within a 10 s limit.
    std::unique_ptr<RuntimeControllerImpl> makeController() {
        RuntimeControllerImpl::Settings settings;
        settings.waits.startupLimit = std::chrono::seconds(10);
        settings.waits.startupPoll = std::chrono::milliseconds(100);
        settings.waits.stopPoll = std::chrono::milliseconds(50);
        settings.stop.limit = std::chrono::seconds(10);
        settings.stop.poll = std::chrono::milliseconds(50);
        return std::make_unique<RuntimeControllerImpl>(
            context_, std::make_shared<config::FileConfigRepository>(context_), settings);
    }

    QString startFailure() {
        try {
            testing::await(controller_->start());
        } catch (const UserError& error) {
            return error.message();
        }
        return {};
    }

    int gatewayStarts() const {
        int count = 0;
        for (const auto& call : installation_.calls()) {
            // The comparison adds 1 for each recorded launch whose first argument is "gateway" and
            // 0 otherwise.
            count += call["args"][0] == "gateway";
        }
        return count;
    }

    SubstituteInstallation installation_;
    std::shared_ptr<project::ProjectContextService> context_;
    std::unique_ptr<RuntimeControllerImpl> controller_;
};

TEST_F(Controller, StartsTheGatewayAsAHeldChildAndStopsIt) {
    EXPECT_EQ(testing::await(controller_->readStatus()).message, "OpenClaw 当前未运行");
    // A configuration the user broke by hand is kept aside, and the start says where.
    installation_.write("config/openclaw.json", "{ // edited by hand\n}");
    // The hand-edited config is not valid JSON. start returns exactly one kept copy whose file
    // holds that text unchanged, and openclaw.json exists again afterwards.
    const config::KeptCopies kept = testing::await(controller_->start());
    ASSERT_EQ(kept.size(), 1);
    QFile copy(kept.front());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "{ // edited by hand\n}");

    const RuntimeStatus status = testing::await(controller_->readStatus());
    EXPECT_TRUE(status.installed && status.running && status.webUiReady && status.nodeAvailable);
    EXPECT_EQ(status.message, "OpenClaw 运行中，Web UI 可访问");
    EXPECT_EQ(status.version, "2026.4.20-substitute");
    EXPECT_TRUE(installation_.exists("config/openclaw.json"));

    // Exactly one launch: gateway arguments, working folder openclaw, OPENCLAW_HOME at the root,
    // the config path, and PATH starting with the bundled node_mac/bin so the child finds that
    // Node first.
    const auto calls = installation_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["args"], nlohmann::json({"gateway", "--port", "18789", "--verbose"}));
    EXPECT_EQ(QString::fromStdString(calls[0]["cwd"]), installation_.path("openclaw"));
    EXPECT_EQ(QString::fromStdString(calls[0]["env"]["OPENCLAW_HOME"]), installation_.root());
    EXPECT_EQ(QString::fromStdString(calls[0]["env"]["OPENCLAW_CONFIG_PATH"]),
              installation_.path("config/openclaw.json"));
    EXPECT_TRUE(QString::fromStdString(calls[0]["env"]["PATH"]).startsWith(installation_.path("node_mac/bin") + ":"));

    // A second start while the child is held starts nothing (and regenerates nothing).
    EXPECT_TRUE(testing::await(controller_->start()).isEmpty());
    // The launch count stays at 1, so the second start really launched nothing.
    EXPECT_EQ(gatewayStarts(), 1);

    QElapsedTimer clock;
    // Stopping a held child finishes well under 5 s. The substitute logs SIGTERM and ends, and
    // afterwards no child is held.
    clock.start();
    testing::await(controller_->stop());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(controller_->heldChild(), nullptr);
    const RuntimeStatus stopped = testing::await(controller_->readStatus());
    EXPECT_FALSE(stopped.running);
    EXPECT_TRUE(installation_.log().contains("received SIGTERM"));
}

// Each row breaks one prerequisite in a fresh installation. Both the readStatus message and the
// start failure are checked, and no launch may be recorded. The failure check accepts equality or
// containment, so a row can give just part of a longer message, as the invalid-JSON row does.
TEST_F(Controller, RefusesToStartWithoutItsPrerequisites) {
    const struct {
        const char* name;
        std::function<void(SubstituteInstallation&)> arrange;
        QString failure;
        QString statusMessage;
    } cases[] = {
        {"no portable Node", [](auto& i) { QFile::remove(i.path("node_mac/bin/node")); },
         "未找到可用的 Node 可执行文件", "未检测到可用的便携版 Node 运行时"},
        {"no entry script", [](auto& i) { QFile::remove(i.path("openclaw/openclaw.mjs")); },
         "未找到 OpenClaw 运行时，无法启动", "未检测到 OpenClaw 运行时目录"},
        {"no primary model", [](auto& i) { QFile::remove(i.path("config/model.json")); },
         "未设置模型，请先设置一个模型。", "OpenClaw 当前未运行"},
        {"primary model not registered",
         [](auto& i) {
             // primary_model names openai/gpt-4o, but the only registered model is x/y, so it
             // counts as unset.
             i.write("config/model.json", R"({"primary_model": "openai/gpt-4o", "models": [{"model": "x/y"}]})");
         },
         "未设置模型，请先设置一个模型。", "OpenClaw 当前未运行"},
        {"api key mode without key",
         [](auto& i) {
             // An api_key of a single space still counts as missing when auth_mode is API_KEY.
             i.write("config/model.json",
                     R"({"models": [{"provider": "openai", "auth_mode": "API_KEY", "model": "gpt-4o", "api_key": " "}]})");
         },
         "启动前请先填写模型 API Key。", "OpenClaw 当前未运行"},
        {"api key choice without key",
         [](auto& i) {
             // auth_choice written as Api_Key, in a different letter case, still requires a key,
             // and here api_key is absent.
             i.write("config/model.json",
                     R"({"models": [{"provider": "openai", "auth_choice": "Api_Key", "model": "gpt-4o"}]})");
         },
         "启动前请先填写模型 API Key。", "OpenClaw 当前未运行"},
        {"invalid model document", [](auto& i) { i.write("config/model.json", "{oops"); }, "不是有效的 JSON",
         "OpenClaw 当前未运行"},
    };
    for (const auto& row : cases) {
        SubstituteInstallation installation;
        installation.writeUsableModel();
        row.arrange(installation);
        auto context = project::ProjectContextService::withRoot(installation.root());
        RuntimeControllerImpl controller(context, std::make_shared<config::FileConfigRepository>(context));
        EXPECT_EQ(testing::await(controller.readStatus()).message, row.statusMessage) << row.name;
        try {
            testing::await(controller.start());
            ADD_FAILURE() << row.name << ": started";
        } catch (const UserError& error) {
            EXPECT_TRUE(error.message() == row.failure || error.message().contains(row.failure))
                << row.name << ": " << error.message().toStdString();
        }
        EXPECT_TRUE(installation.calls().empty()) << row.name;
    }
}

TEST_F(Controller, BrowserLoginModelWithoutKeyPasses) {
    // With browser_auth mode no key is needed. validateBeforeStart is checked on its own, without
    // launching anything.
    installation_.write("config/model.json",
                        R"({"models": [{"provider": "openai", "auth_mode": "browser_auth", "auth_choice": "openai-codex", "model": "openai-codex/gpt-5"}]})");
    EXPECT_NO_THROW(testing::await(controller_->validateBeforeStart()));
}

TEST_F(Controller, AGatewayThatFailsReportsTheLogAndIsNoLongerHeld) {
    installation_.setSwitches(
        {{"gateway", {{"exitCode", 1}, {"colour", true}, {"lines", {"SecretRefResolutionError: OPENAI_API_KEY missing"}}}}});
    // The last line of the failing gateway has its error-name prefix dropped. Within 2 s the
    // controller lets go of the child and reports not running.
    EXPECT_EQ(startFailure(), QStringLiteral("启动失败：OPENAI_API_KEY missing"));
    QTRY_COMPARE_WITH_TIMEOUT(controller_->heldChild(), nullptr, 2000);
    EXPECT_EQ(testing::await(controller_->readStatus()).message, "OpenClaw 当前未运行");
}

TEST_F(Controller, AStartThatTimesOutEndsWhatItStarted) {
    // The substitute never listens. With a 500 ms limit the start fails with the prefix, a newline
    // and this run's log, and leaves no held child and no runtime process of this installation.
    installation_.setSwitches({{"gateway", {{"neverListen", true}}}});
    RuntimeControllerImpl::Settings settings;
    settings.waits.startupLimit = std::chrono::milliseconds(500);
    settings.waits.startupPoll = std::chrono::milliseconds(100);
    controller_ = std::make_unique<RuntimeControllerImpl>(
        context_, std::make_shared<config::FileConfigRepository>(context_), settings);
    EXPECT_TRUE(startFailure().startsWith(QStringLiteral("启动失败：\n[gateway] starting substitute")));
    EXPECT_EQ(controller_->heldChild(), nullptr);
    EXPECT_TRUE(installationRuntimeProcesses(installation_.paths()).isEmpty());
    EXPECT_EQ(testing::await(controller_->readStatus()).message, "OpenClaw 当前未运行");
}

TEST_F(Controller, ARuntimeThatEndsOnItsOwnIsReportedWithItsLastLines) {
    // The substitute crashes 400 ms after starting. The exit observer fires, and readStatus
    // reports an unexpected exit whose text ends with the crash line from the log.
    installation_.setSwitches({{"gateway", {{"crashAfterMs", 400}}}});
    bool observed = false;
    controller_->setExitObserver([&observed] { observed = true; });
    testing::await(controller_->start());
    QTRY_VERIFY_WITH_TIMEOUT(observed, 5000);
    const RuntimeStatus crashed = testing::await(controller_->readStatus());
    EXPECT_FALSE(crashed.running);
    EXPECT_EQ(crashed.message, "OpenClaw 已意外退出");
    EXPECT_TRUE(crashed.unexpectedExit.endsWith("fatal: the substitute crashed")) << crashed.unexpectedExit.toStdString();

    // A stop, or a runtime stopped on purpose, is no crash.
    testing::await(controller_->stop());
    EXPECT_TRUE(testing::await(controller_->readStatus()).unexpectedExit.isEmpty());
    // An empty switch object brings back the normal substitute, so this start and stop end cleanly
    // and leave no unexpected exit.
    installation_.setSwitches(nlohmann::json::object());
    testing::await(controller_->start());
    testing::await(controller_->stop());
    EXPECT_EQ(testing::await(controller_->readStatus()).message, "OpenClaw 当前未运行");
}

TEST_F(Controller, TheFailureMessageComesFromThisRunOnly) {
    // The older log ends with a failure line and a line without a newline. The error text must
    // cover only this run, while the log file keeps the old text directly followed by this run's
    // first line.
    installation_.write("logs/openclaw.log", "Error: Gateway failed to start: an old failure\nunfinished line");
    installation_.setSwitches({{"gateway", {{"exitCode", 1}, {"lines", {"this run broke"}}}}});
    const QString failure = startFailure();
    EXPECT_TRUE(failure.startsWith(QStringLiteral("启动失败：\n[gateway] starting substitute"))) << failure.toStdString();
    EXPECT_TRUE(failure.endsWith("this run broke"));
    EXPECT_FALSE(failure.contains("old failure"));
    EXPECT_TRUE(installation_.log().contains("unfinished line\n[gateway] starting substitute"));
}

TEST_F(Controller, TheRuntimeInheritsNoDescriptorButItsStandardStreams) {
    const QString secret = installation_.write("caller-secret", "x");
    // A descriptor without O_CLOEXEC would normally pass to a child across fork and exec. Every
    // entry in /proc/<pid>/fd of the gateway is checked to make sure none points to this file.
    const int fd = ::open(QFile::encodeName(secret).constData(), O_RDONLY);  // no O_CLOEXEC on purpose
    ASSERT_GE(fd, 0);
    testing::await(controller_->start());
    ::close(fd);
    const qint64 pid = installation_.calls().at(0)["pid"];
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QStringList entries = fds.entryList(QDir::System | QDir::NoDotAndDotDot | QDir::AllEntries);
    ASSERT_FALSE(entries.isEmpty());
    for (const QString& entry : entries) {
        EXPECT_NE(QFileInfo(fds.filePath(entry)).symLinkTarget(), secret) << entry.toStdString();
    }
}

TEST_F(Controller, StopsARuntimeItDoesNotHoldThroughThePort) {
    // The real gateway renames its process, so `ps` shows only its new name.
    installation_.setSwitches({{"gateway", {{"title", "openclaw-gateway"}}}});
    testing::await(controller_->start());
    // Replacing the controller drops the handle. readStatus must still see the runtime as running,
    // and stop must end it without a held child.
    controller_ = makeController();  // a later run of Zanthe holds nothing
    EXPECT_TRUE(testing::await(controller_->readStatus()).running);
    testing::await(controller_->stop());
    EXPECT_FALSE(testing::await(controller_->readStatus()).running);
}

TEST_F(Controller, RestartOfARuntimeStartedElsewhereEndsHoldingANewChild) {
    testing::await(controller_->start());
    controller_ = makeController();
    // restart from a controller that holds nothing stops the earlier runtime and then holds a new
    // child, so two launches are recorded in total.
    testing::await(controller_->restart());
    EXPECT_NE(controller_->heldChild(), nullptr);
    EXPECT_EQ(gatewayStarts(), 2);
    EXPECT_TRUE(testing::await(controller_->readStatus()).webUiReady);
}

// Processes that are not this installation's runtime, started by the test.
class Bystanders {
public:
    ~Bystanders() {
        // Each process was created with new and is owned here: it is killed, given up to 2 s to
        // finish, then deleted.
        for (QProcess* process : processes_) {
            process->kill();
            process->waitForFinished(2000);
            delete process;
        }
    }
    // Starts `script` with Node in `folder`.
    QProcess* node(const QString& folder, const QString& script) {
        // Uses the node found on the system PATH, not the installation's, so these tests need Node
        // installed.
        return start(QStandardPaths::findExecutable("node"), {"-e", script}, folder);
    }
    // Starts a program in `folder`, with OPENCLAW_HOME set to `home` when given.
    QProcess* start(const QString& program, const QStringList& arguments, const QString& folder,
                    const QString& home = {}) {
        auto* process = new QProcess();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited OPENCLAW_HOME is removed, so a bystander is tied to an installation only
        // when home is given.
        environment.remove("OPENCLAW_HOME");
        if (!home.isEmpty()) {
            environment.insert("OPENCLAW_HOME", home);
        }
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(folder);
        process->start(program, arguments);
        processes_ << process;
        // Waiting for the first output ensures the bystander is listening or connected before the
        // test continues, for at most 5 s.
        process->waitForReadyRead(5000);  // each prints "ready" once set up
        return process;
    }
    bool allRunning() const {
        // An empty list counts as all running.
        return std::all_of(processes_.begin(), processes_.end(),
                           [](QProcess* process) { return process->state() == QProcess::Running; });
    }

private:
    QList<QProcess*> processes_;
};

TEST_F(Controller, APortHeldByAnotherProgramIsNamedAndLeftAlone) {
    // A server whose command names an openclaw.mjs of another folder.
    QTemporaryDir elsewhere;
    QDir().mkpath(elsewhere.filePath("openclaw"));
    Bystanders bystanders;
    // The server listens on 18789 from another folder and renames its process to look like a
    // gateway. readStatus and start must name it by pid, stop must fail while naming it, nothing
    // may be launched, and it must survive.
    QProcess* server = bystanders.node(
        elsewhere.filePath("openclaw"),
        "require('http').createServer((q, r) => r.end('x')).listen(18789, '127.0.0.1', () => console.log('ready'));"
        "process.title = 'node openclaw.mjs gateway';");
    const QString pid = QString::number(server->processId());

    const RuntimeStatus status = testing::await(controller_->readStatus());
    EXPECT_FALSE(status.running || status.webUiReady);
    EXPECT_TRUE(status.message.contains("端口 18789 已被其他程序占用：pid " + pid)) << status.message.toStdString();
    const QString failure = startFailure();
    EXPECT_TRUE(failure.startsWith("启动失败：端口 18789 已被其他程序占用：pid " + pid)) << failure.toStdString();
    EXPECT_EQ(gatewayStarts(), 0);
    try {
        testing::await(controller_->stop());
        ADD_FAILURE() << "stop reported success with the port held";
    } catch (const UserError& error) {
        EXPECT_TRUE(error.message().contains("pid " + pid)) << error.message().toStdString();
    }
    EXPECT_TRUE(bystanders.allRunning());
}

TEST_F(Controller, StopEndsOnlyThisInstallationsRuntime) {
    testing::await(controller_->start());
    Bystanders bystanders;
    // A client connected to the gateway, and a shell-like program that inherited
    // this installation's variables (a quick-command terminal).
    bystanders.node(installation_.root(),
                    "require('net').connect(18789, '127.0.0.1', () => console.log('ready')).on('error', () => {});"
                    "setInterval(() => {}, 1e6);");
    bystanders.start("sh", {"-c", "echo ready; exec sleep 1000"}, installation_.root(), installation_.root());

    // Another installation (an empty folder) stops nothing of this one.
    QTemporaryDir emptyRoot;
    RuntimeControllerImpl other(project::ProjectContextService::withRoot(emptyRoot.path()),
                                std::make_shared<config::FileConfigRepository>(
                                    project::ProjectContextService::withRoot(emptyRoot.path())));
    // A controller over an empty root finds nothing of its own to stop and throws. It reports not
    // running, while this installation's runtime stays ready.
    EXPECT_THROW(testing::await(other.stop()), UserError);
    EXPECT_FALSE(testing::await(other.readStatus()).running);
    EXPECT_TRUE(testing::await(controller_->readStatus()).webUiReady);

    testing::await(controller_->stop());
    EXPECT_FALSE(testing::await(isRuntimeWebUiReady()));
    EXPECT_TRUE(installationRuntimeProcesses(installation_.paths()).isEmpty());
    EXPECT_TRUE(bystanders.allRunning());
}

TEST_F(Controller, ARuntimeHandingOverToANewGenerationIsFollowedAndStoppedWhole) {
    // The first generation hands over after 200 ms to a second one, which starts listening after a
    // further 1.5 s. Each start therefore records two launches.
    installation_.setSwitches({{"gateway", {{"respawnAfterMs", 200}, {"listenDelayMs", 1500}}}});
    // The start waits for the new generation instead of failing at the old one's exit.
    testing::await(controller_->start());
    EXPECT_EQ(gatewayStarts(), 2);
    EXPECT_TRUE(testing::await(controller_->readStatus()).webUiReady);
    // A later Zanthe, holding nothing, starts no second runtime.
    controller_ = makeController();
    testing::await(controller_->start());
    EXPECT_EQ(gatewayStarts(), 2);
    testing::await(controller_->stop());
    EXPECT_TRUE(installationRuntimeProcesses(installation_.paths()).isEmpty());

    // A stop in the window where no generation listens still ends the new one.
    auto starting = controller_->start();
    QTRY_VERIFY_WITH_TIMEOUT(gatewayStarts() == 4, 5000);
    auto stopper = makeController();
    testing::await(stopper->stop());
    EXPECT_TRUE(installationRuntimeProcesses(installation_.paths()).isEmpty());
    EXPECT_THROW(testing::await(std::move(starting)), UserError);
    EXPECT_FALSE(testing::await(isRuntimeWebUiReady()));
}

TEST_F(Controller, AGatewayIgnoringSigtermIsWaitedForButNeverKilled) {
    // The substitute ignores SIGTERM for 1.2 s. stop takes at least a second, the web UI is down
    // afterwards, and the log shows the ignoring line.
    installation_.setSwitches({{"gateway", {{"ignoreSigtermMs", 1200}}}});
    testing::await(controller_->start());
    QElapsedTimer clock;
    clock.start();
    testing::await(controller_->stop());
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_FALSE(testing::await(isRuntimeWebUiReady()));
    EXPECT_TRUE(installation_.log().contains("ignoring SIGTERM"));
}

} // namespace
} // namespace zanthe::runtime
