#include "core/runtime/services/runtime_controller_impl.h"

#include "core/config/services/file_config_repository.h"
#include "core/errors/user_error.h"
#include "fixtures/substitute_runtime.h"
#include "support/await.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace zanthe::runtime {
namespace {

using testing::SubstituteInstallation;

class Controller : public ::testing::Test {
protected:
    Controller() {
        installation_.writeUsableModel();
        context_ = project::ProjectContextService::withRoot(installation_.root());
        controller_ = makeController();
    }

    ~Controller() override {
        // Never leave a gateway behind for the next test.
        testing::await(makeController()->stop());
    }

    std::unique_ptr<RuntimeControllerImpl> makeController() {
        RuntimeControllerImpl::Settings settings;
        settings.waits.startupLimit = std::chrono::seconds(10);
        settings.waits.startupPoll = std::chrono::milliseconds(100);
        settings.waits.stopPoll = std::chrono::milliseconds(50);
        settings.childStopWait = std::chrono::seconds(2);
        settings.finalStopWait = std::chrono::seconds(6);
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
    testing::await(controller_->start());

    const RuntimeStatus status = testing::await(controller_->readStatus());
    EXPECT_TRUE(status.installed && status.running && status.webUiReady && status.nodeAvailable);
    EXPECT_EQ(status.message, "OpenClaw 运行中，Web UI 可访问");
    EXPECT_EQ(status.version, "2026.4.20-substitute");
    EXPECT_TRUE(installation_.exists("config/openclaw.json"));

    const auto calls = installation_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["args"], nlohmann::json({"gateway", "--port", "18789", "--verbose"}));
    EXPECT_EQ(QString::fromStdString(calls[0]["cwd"]), installation_.path("openclaw"));
    EXPECT_EQ(QString::fromStdString(calls[0]["env"]["OPENCLAW_HOME"]), installation_.root());
    EXPECT_EQ(QString::fromStdString(calls[0]["env"]["OPENCLAW_CONFIG_PATH"]),
              installation_.path("config/openclaw.json"));
    EXPECT_TRUE(QString::fromStdString(calls[0]["env"]["PATH"]).startsWith(installation_.path("node_mac/bin") + ":"));

    // A second start while the child is held starts nothing.
    testing::await(controller_->start());
    EXPECT_EQ(gatewayStarts(), 1);

    QElapsedTimer clock;
    clock.start();
    testing::await(controller_->stop());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(controller_->heldChild(), nullptr);
    const RuntimeStatus stopped = testing::await(controller_->readStatus());
    EXPECT_FALSE(stopped.running);
    EXPECT_TRUE(installation_.log().contains("received SIGTERM"));
}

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
             i.write("config/model.json", R"({"primary_model": "openai/gpt-4o", "models": [{"model": "x/y"}]})");
         },
         "未设置模型，请先设置一个模型。", "OpenClaw 当前未运行"},
        {"api key mode without key",
         [](auto& i) {
             i.write("config/model.json",
                     R"({"models": [{"provider": "openai", "auth_mode": "API_KEY", "model": "gpt-4o", "api_key": " "}]})");
         },
         "启动前请先填写模型 API Key。", "OpenClaw 当前未运行"},
        {"api key choice without key",
         [](auto& i) {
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
    installation_.write("config/model.json",
                        R"({"models": [{"provider": "openai", "auth_mode": "browser_auth", "auth_choice": "openai-codex", "model": "openai-codex/gpt-5"}]})");
    EXPECT_NO_THROW(testing::await(controller_->validateBeforeStart()));
}

TEST_F(Controller, AGatewayThatFailsReportsTheLogAndIsNoLongerHeld) {
    installation_.setSwitches(
        {{"gateway", {{"exitCode", 1}, {"colour", true}, {"lines", {"SecretRefResolutionError: OPENAI_API_KEY missing"}}}}});
    EXPECT_EQ(startFailure(), QStringLiteral("启动失败：OPENAI_API_KEY missing"));
    QTRY_COMPARE_WITH_TIMEOUT(controller_->heldChild(), nullptr, 2000);
    EXPECT_EQ(testing::await(controller_->readStatus()).message, "OpenClaw 当前未运行");
}

TEST_F(Controller, AGatewayStillComingUpAtTheLimitStaysHeld) {
    installation_.setSwitches({{"gateway", {{"neverListen", true}}}});
    RuntimeControllerImpl::Settings settings;
    settings.waits.startupLimit = std::chrono::milliseconds(500);
    settings.waits.startupPoll = std::chrono::milliseconds(100);
    controller_ = std::make_unique<RuntimeControllerImpl>(
        context_, std::make_shared<config::FileConfigRepository>(context_), settings);
    EXPECT_TRUE(startFailure().startsWith(QStringLiteral("启动失败：\n[gateway] starting substitute")));
    ASSERT_NE(controller_->heldChild(), nullptr);
    const RuntimeStatus status = testing::await(controller_->readStatus());
    EXPECT_TRUE(status.running);
    EXPECT_EQ(status.message, "OpenClaw 进程已启动，正在等待 Web UI 就绪");
    testing::await(controller_->stop());
    EXPECT_EQ(controller_->heldChild(), nullptr);
}

TEST_F(Controller, StopsARuntimeItDoesNotHoldThroughThePort) {
    // The real gateway renames its process, so `ps` shows only its new name.
    installation_.setSwitches({{"gateway", {{"title", "openclaw-gateway"}}}});
    testing::await(controller_->start());
    controller_ = makeController();  // a later run of Zanthe holds nothing
    EXPECT_TRUE(testing::await(controller_->readStatus()).running);
    testing::await(controller_->stop());
    EXPECT_FALSE(testing::await(controller_->readStatus()).running);
}

TEST_F(Controller, RestartOfARuntimeStartedElsewhereEndsHoldingANewChild) {
    testing::await(controller_->start());
    controller_ = makeController();
    testing::await(controller_->restart());
    EXPECT_NE(controller_->heldChild(), nullptr);
    EXPECT_EQ(gatewayStarts(), 2);
    EXPECT_TRUE(testing::await(controller_->readStatus()).webUiReady);
}

TEST_F(Controller, APortHeldByAnotherProgramFailsTheStartAndIsLeftAlone) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 18789));
    QObject::connect(&other, &QTcpServer::newConnection, [&other] {
        while (QTcpSocket* connection = other.nextPendingConnection()) {
            connection->deleteLater();
        }
    });
    EXPECT_TRUE(startFailure().startsWith(QStringLiteral("启动失败：listen EADDRINUSE")));
    testing::await(controller_->stop());
    EXPECT_TRUE(other.isListening());
    EXPECT_TRUE(testing::await(isRuntimeWebUiReady()));
}

TEST_F(Controller, AGatewayIgnoringSigtermIsWaitedForButNeverKilled) {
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
