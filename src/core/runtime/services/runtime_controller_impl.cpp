#include "core/runtime/services/runtime_controller_impl.h"

#include "core/config/services/config_repository.h"
#include "core/config/models/model_config.h"
#include "core/errors/user_error.h"
#include "core/models/catalog/model_readiness.h"

#include <QDir>
#include <QFileInfo>

namespace zanthe::runtime {

namespace {

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path)) {
        throw FileSystemError(QStringLiteral("无法创建文件夹 %1").arg(path));
    }
}

} // namespace

RuntimeControllerImpl::RuntimeControllerImpl(std::shared_ptr<project::ProjectContextService> projectContext,
                                             std::shared_ptr<config::ConfigRepository> configRepository,
                                             Settings settings)
    : projectContext_(std::move(projectContext)), configRepository_(std::move(configRepository)),
      settings_(std::move(settings)) {}

RuntimeControllerImpl::RuntimeControllerImpl(std::shared_ptr<project::ProjectContextService> projectContext,
                                             std::shared_ptr<config::ConfigRepository> configRepository)
    : RuntimeControllerImpl(std::move(projectContext), std::move(configRepository), Settings{}) {}

// A held gateway is left running: the runtime outlives Zanthe.
RuntimeControllerImpl::~RuntimeControllerImpl() = default;

QCoro::Task<RuntimeStatus> RuntimeControllerImpl::readStatus() {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    RuntimeStatus status;
    status.installed = QFileInfo(paths.openClawPackageJson()).isFile() && QFileInfo(paths.openClawEntry()).isFile();
    // (No co_await inside a conditional expression: GCC 12 destroys its temporaries twice.)
    status.version = QStringLiteral("未安装");
    if (status.installed) {
        status.version = co_await readOpenClawVersion(paths.openClawPackageJson());
    }
    status.nodeExecutable = paths.nodeExecutable();
    status.nodeAvailable = status.nodeExecutable.has_value();
    status.webUiReady = co_await isRuntimeWebUiReady(settings_.waits.probeTimeout);
    status.running = status.webUiReady || child_ != nullptr;
    if (!status.nodeAvailable) {
        status.message = QStringLiteral("未检测到可用的便携版 Node 运行时");
    } else if (!status.installed) {
        status.message = QStringLiteral("未检测到 OpenClaw 运行时目录");
    } else if (!status.running) {
        status.message = QStringLiteral("OpenClaw 当前未运行");
    } else if (!status.webUiReady) {
        status.message = QStringLiteral("OpenClaw 进程已启动，正在等待 Web UI 就绪");
    } else {
        status.message = QStringLiteral("OpenClaw 运行中，Web UI 可访问");
    }
    co_return status;
}

QCoro::Task<> RuntimeControllerImpl::initializeRuntime() {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    makeFolder(paths.logsDir());
    makeFolder(paths.configDir());
    co_await configRepository_->syncRuntimeFiles();
}

QCoro::Task<> RuntimeControllerImpl::validateBeforeStart() {
    const config::ModelConfig modelConfig = co_await configRepository_->loadModelConfig();
    const QString primary = modelConfig.primaryModelRef().trimmed();
    const auto model = primary.isEmpty() ? std::nullopt : modelConfig.findModel(modelConfig.primaryModelRef());
    if (!model) {
        throw UserError(QStringLiteral("未设置模型，请先设置一个模型。"));
    }
    if (models::lacksRequiredApiKey(*model)) {
        throw UserError(QStringLiteral("启动前请先填写模型 API Key。"));
    }
}

QCoro::Task<> RuntimeControllerImpl::start() {
    const RuntimeStatus status = co_await readStatus();
    if (!status.nodeAvailable) {
        throw UserError(QStringLiteral("未找到可用的 Node 可执行文件"));
    }
    if (!status.installed) {
        throw UserError(QStringLiteral("未找到 OpenClaw 运行时，无法启动"));
    }
    if (child_) {
        co_return;
    }
    co_await initializeRuntime();
    co_await validateBeforeStart();

    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const QProcessEnvironment environment = co_await buildRuntimeProcessEnvironment(paths);
    QStringList arguments;
    arguments << QFileInfo(paths.openClawEntry()).absoluteFilePath() << QStringLiteral("gateway")
              << QStringLiteral("--port") << QString::number(kRuntimeGatewayPort) << QStringLiteral("--verbose");
    // A port that already answers for a program other than OpenClaw says nothing
    // about the new gateway, which cannot get the port: wait for the gateway's own
    // outcome instead, so that its failure is reported rather than a false success.
    RuntimeWaitSettings waits = settings_.waits;
    if (status.webUiReady) {
        waits.trustPort = co_await isPortHeldByOpenClaw(settings_.tools);
    }
    std::shared_ptr<RuntimeChildProcess> child = co_await RuntimeChildProcess::start(
        *status.nodeExecutable, arguments, paths.openClawDir(), environment, paths.openClawLog());
    _hold(child);
    co_await waitForRuntimeWebUiReadyOrFail(paths.openClawLog(), child, waits);
}

void RuntimeControllerImpl::_hold(std::shared_ptr<RuntimeChildProcess> child) {
    child_ = std::move(child);
    // When the held gateway ends, it is no longer held. Queued, so that the child
    // object is never dropped while it is still emitting.
    connect(
        child_.get(), &RuntimeChildProcess::exited, this,
        [this, process = child_.get()] {
            if (child_.get() == process) {
                _release();
            }
        },
        Qt::QueuedConnection);
}

void RuntimeControllerImpl::_release() {
    if (child_) {
        disconnect(child_.get(), nullptr, this, nullptr);
        child_.reset();
    }
}

QCoro::Task<> RuntimeControllerImpl::stop() {
    if (!child_) {
        co_await stopProcessesOnRuntimePort(settings_.tools);
    } else {
        child_->terminate();
        _release();
        co_await waitForRuntimeWebUiStopped(settings_.childStopWait, settings_.waits);
        const bool stillAnswering = co_await isRuntimeWebUiReady(settings_.waits.probeTimeout);
        if (stillAnswering) {
            co_await stopProcessesOnRuntimePort(settings_.tools);
        }
    }
    co_await waitForRuntimeWebUiStopped(settings_.finalStopWait, settings_.waits);
}

QCoro::Task<> RuntimeControllerImpl::restart() {
    co_await stop();
    co_await start();
}

QCoro::Task<> RuntimeControllerImpl::openWebUi() { co_await openRuntimeWebUi(); }

} // namespace zanthe::runtime
