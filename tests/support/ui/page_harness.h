#pragma once

// What the page tests share: a temporary installation, a state container pointed at
// it, and a runtime controller that answers as the test says.

#include "core/async/signal_wait.h"
#include "core/channels/providers/wechat_plugin_providers.h"
#include "core/config/providers/config_providers.h"
#include "core/errors/user_error.h"
#include "core/json/json_document.h"
#include "core/project/project_providers.h"
#include "core/runtime/providers/runtime_providers.h"
#include "core/state/container.h"
#include "features/shared/transient_notice.h"
#include "support/temp_installation.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

namespace zanthe::testing {

inline runtime::RuntimeStatus stoppedRuntime() {
    runtime::RuntimeStatus status;
    status.installed = true;
    status.nodeAvailable = true;
    status.nodeExecutable = QStringLiteral("/node");
    status.version = QStringLiteral("2026.4.20");
    status.message = QStringLiteral("OpenClaw 当前未运行");
    return status;
}

inline runtime::RuntimeStatus runningRuntime(bool webUiReady = true) {
    runtime::RuntimeStatus status = stoppedRuntime();
    status.running = true;
    status.webUiReady = webUiReady;
    status.message = webUiReady ? QStringLiteral("OpenClaw 运行中，Web UI 可访问")
                                : QStringLiteral("OpenClaw 进程已启动，正在等待 Web UI 就绪");
    return status;
}

// A runtime controller without a runtime: it reports `status`, and its actions
// succeed (turning the status into a running or stopped one) or fail as told.
class FakeRuntimeController : public runtime::RuntimeController {
public:
    runtime::RuntimeStatus status = stoppedRuntime();
    std::optional<QString> startFailure;
    // What a start says it kept aside of unreadable documents.
    config::KeptCopies keptAtStart;
    // While set, start() waits until `release` is emitted.
    bool holdStart = false;
    state::Cell release;
    int startCalls = 0;
    int stopCalls = 0;
    int restartCalls = 0;
    int openCalls = 0;

    QCoro::Task<runtime::RuntimeStatus> readStatus() override { co_return runtime::RuntimeStatus(status); }
    QCoro::Task<config::KeptCopies> initializeRuntime() override { co_return {}; }
    QCoro::Task<config::KeptCopies> start() override {
        ++startCalls;
        while (holdStart) {
            co_await async::nextSignal(&release, &state::Cell::changed);
        }
        if (startFailure) {
            throw UserError(*startFailure);
        }
        status = runningRuntime();
        co_return keptAtStart;
    }
    QCoro::Task<> stop() override {
        ++stopCalls;
        status = stoppedRuntime();
        co_return;
    }
    QCoro::Task<config::KeptCopies> restart() override {
        ++restartCalls;
        status = runningRuntime();
        co_return {};
    }
    QCoro::Task<> openWebUi() override {
        ++openCalls;
        co_return;
    }

    void releaseStart() {
        holdStart = false;
        emit release.changed();
    }
};

// A state container over a temporary installation.
struct InstallationHarness {
    TempInstallation installation;
    state::Container container;

    InstallationHarness() {
        container.overrideProvider(project::projectContextServiceProvider,
                                   project::ProjectContextService::withRoot(installation.root()));
    }
};

// ...with a runtime controller that answers as the test says.
struct PageHarness : InstallationHarness {
    std::shared_ptr<FakeRuntimeController> controller = std::make_shared<FakeRuntimeController>();

    PageHarness() {
        container.overrideProvider(runtime::runtimeControllerProvider,
                                   std::static_pointer_cast<runtime::RuntimeController>(controller));
    }

    // Whether the runtime status, the configuration snapshot and the WeChat status
    // have their first values.
    bool loaded() {
        return !container.instance(runtime::runtimeStatusProvider)->status().isLoading()
            && !container.watch(config::configSnapshotProvider).isLoading()
            && !container.watch(channels::wechatPluginStatusProvider).isLoading();
    }

    void writeConfig(const QString& name, const char* json) const {
        installation.write(QStringLiteral("config/") + name, QByteArray(json));
    }
    json::Json readConfig(const QString& name) const {
        return json::Json::parse(installation.read(QStringLiteral("config/") + name).toStdString());
    }
    // One registered model that is primary.
    void configureModel() const {
        writeConfig(QStringLiteral("model.json"),
                    R"({"primary_model": "openai/gpt-5.4", "fallback_models": [],
                        "models": [{"provider": "openai", "auth_mode": "api_key", "auth_choice": "openai-api-key",
                                    "model": "gpt-5.4", "alias": "", "api_key": "sk-test", "base_url": "",
                                    "enabled": true}]})");
    }
    // A WeChat account is connected.
    void connectWechat(bool enabled) const {
        installation.write(QStringLiteral("config/state/openclaw-weixin/accounts.json"), R"(["bot-1"])");
        writeConfig(QStringLiteral("weixin.json"), enabled ? R"({"enabled": true})" : R"({"enabled": false})");
    }
};

// The text of the notice shown over `window`, or empty.
inline QString noticeText(QWidget* window) {
    auto* notice = window->findChild<shared::TransientNotice*>();
    return notice && notice->isVisible() ? notice->text() : QString();
}

inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    return QTest::qWaitFor(condition, milliseconds);
}

} // namespace zanthe::testing
