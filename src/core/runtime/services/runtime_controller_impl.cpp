#include "core/runtime/services/runtime_controller_impl.h"

#include "core/config/services/config_repository.h"
#include "core/config/models/model_config.h"
#include "core/errors/user_error.h"
#include "core/models/catalog/model_readiness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <qcoro/qcorotimer.h>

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
    // The controller may go away while this waits (its container ends with a window):
    // nothing of it is touched after a wait unless it is still there.
    QPointer<RuntimeControllerImpl> self(this);
    const std::chrono::milliseconds probeTimeout = settings_.waits.probeTimeout;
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
    const bool portAnswers = co_await isRuntimeWebUiReady(probeTimeout);
    if (!self) {
        co_return status;
    }
    // The port counts only when this installation's runtime listens on it.
    const GatewayPortHolders holders = portAnswers ? gatewayPortHolders(paths) : GatewayPortHolders{};
    status.webUiReady = portAnswers && !holders.ours.isEmpty();
    const bool runtimeAlive = child_ != nullptr || !installationRuntimeProcesses(paths).isEmpty();
    status.running = status.webUiReady || runtimeAlive;
    if (unexpectedExitOffset_ && runtimeAlive) {
        unexpectedExitOffset_.reset();  // it handed over to a new generation
    }
    if (unexpectedExitOffset_) {
        status.unexpectedExit = buildRuntimeStartupFailureMessage(paths.openClawLog(), *unexpectedExitOffset_)
                                    .remove(QRegularExpression(QStringLiteral("^启动失败[：，]\\n?")));
    }
    if (!status.nodeAvailable) {
        status.message = QStringLiteral("未检测到可用的便携版 Node 运行时");
    } else if (!status.installed) {
        status.message = QStringLiteral("未检测到 OpenClaw 运行时目录");
    } else if (!status.running && !status.unexpectedExit.isEmpty()) {
        status.message = QStringLiteral("OpenClaw 已意外退出");
    } else if (!status.running && portAnswers) {
        status.message = QStringLiteral("OpenClaw 当前未运行；") + describeForeignPortHolder(holders);
    } else if (!status.running) {
        status.message = QStringLiteral("OpenClaw 当前未运行");
    } else if (!status.webUiReady) {
        status.message = QStringLiteral("OpenClaw 进程已启动，正在等待 Web UI 就绪");
    } else {
        status.message = QStringLiteral("OpenClaw 运行中，Web UI 可访问");
    }
    co_return status;
}

QCoro::Task<config::KeptCopies> RuntimeControllerImpl::initializeRuntime() {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    makeFolder(paths.logsDir());
    makeFolder(paths.configDir());
    co_return co_await configRepository_->syncRuntimeFiles();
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

QCoro::Task<config::KeptCopies> RuntimeControllerImpl::start() {
    const RuntimeStatus status = co_await readStatus();
    if (!status.nodeAvailable) {
        throw UserError(QStringLiteral("未找到可用的 Node 可执行文件"));
    }
    if (!status.installed) {
        throw UserError(QStringLiteral("未找到 OpenClaw 运行时，无法启动"));
    }
    if (child_ || status.webUiReady) {
        co_return config::KeptCopies{};  // this installation's runtime already serves: no second one
    }
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const GatewayPortHolders holders = gatewayPortHolders(paths);
    const bool portAnswers = co_await isRuntimeWebUiReady(settings_.waits.probeTimeout);
    if (!holders.others.isEmpty() || (portAnswers && holders.ours.isEmpty())) {
        throw UserError(QStringLiteral("启动失败：") + describeForeignPortHolder(holders));
    }
    if (!installationRuntimeProcesses(paths).isEmpty()) {
        // Restarting itself, or started elsewhere and still booting: wait for it.
        const qint64 logOffset = QFileInfo(paths.openClawLog()).size();
        co_await _waitUntilServing(paths, nullptr, logOffset);
        co_return config::KeptCopies{};
    }
    const config::KeptCopies kept = co_await initializeRuntime();
    co_await validateBeforeStart();

    const QProcessEnvironment environment = co_await buildRuntimeProcessEnvironment(paths);
    QStringList arguments;
    arguments << QFileInfo(paths.openClawEntry()).absoluteFilePath() << QStringLiteral("gateway")
              << QStringLiteral("--port") << QString::number(kRuntimeGatewayPort) << QStringLiteral("--verbose");
    const qint64 logOffset = prepareRuntimeLogForRun(paths.openClawLog());
    unexpectedExitOffset_.reset();
    std::shared_ptr<RuntimeChildProcess> child = co_await RuntimeChildProcess::start(
        *status.nodeExecutable, arguments, paths.openClawDir(), environment, paths.openClawLog());
    _hold(child);
    childLogOffset_ = logOffset;
    try {
        co_await _waitUntilServing(paths, child, logOffset);
    } catch (const UserError&) {
        // The start's own failure says it: the child is no longer held, so its exit,
        // noticed later, is not taken for an unexpected one.
        if (child_ == child) {
            _release();
        }
        unexpectedExitOffset_.reset();
        throw;
    }
    co_return kept;
}

QCoro::Task<> RuntimeControllerImpl::_waitUntilServing(project::ProjectPaths paths,
                                                       std::shared_ptr<RuntimeChildProcess> child, qint64 logOffset) {
    QElapsedTimer clock;
    clock.start();
    while (std::chrono::milliseconds(clock.elapsed()) < settings_.waits.startupLimit) {
        const GatewayPortHolders holders = gatewayPortHolders(paths);
        if (!holders.ours.isEmpty()) {
            co_return;
        }
        // The runtime exits 0 both when it fails and when it hands over to a new
        // generation: only a runtime with no process left has failed.
        const bool childEnded = !child || child->exitCode().has_value();
        if (childEnded && installationRuntimeProcesses(paths).isEmpty()) {
            throw UserError(buildRuntimeStartupFailureMessage(paths.openClawLog(), logOffset));
        }
        co_await QCoro::sleepFor(settings_.waits.startupPoll);
    }
    // Nothing of this start may be left behind unseen.
    const QString message = buildRuntimeStartupFailureMessage(paths.openClawLog(), logOffset);
    const std::optional<qint64> heldPid = child ? std::optional<qint64>(child->pid()) : std::nullopt;
    if (child && child_ == child) {
        _release();
    }
    try {
        co_await stopInstallationRuntime(paths, heldPid, settings_.stop);
    } catch (const UserError&) {
        // The start's own failure is the news.
    }
    throw UserError(message);
}

void RuntimeControllerImpl::_hold(std::shared_ptr<RuntimeChildProcess> child) {
    child_ = std::move(child);
    // When the held gateway ends, it is no longer held. Queued, so that the child
    // object is never dropped while it is still emitting.
    connect(
        child_.get(), &RuntimeChildProcess::exited, this,
        [this, process = child_.get()] {
            if (child_.get() == process) {
                // Still held: nobody asked it to end.
                unexpectedExitOffset_ = childLogOffset_;
                _release();
                if (exitObserver_) {
                    exitObserver_();
                }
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
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    std::optional<qint64> heldPid;
    unexpectedExitOffset_.reset();
    if (child_) {
        heldPid = child_->pid();
        _release();
    }
    co_await stopInstallationRuntime(paths, heldPid, settings_.stop);
}

QCoro::Task<config::KeptCopies> RuntimeControllerImpl::restart() {
    co_await stop();
    co_return co_await start();
}

QCoro::Task<> RuntimeControllerImpl::openWebUi() { co_await openRuntimeWebUi(); }

} // namespace zanthe::runtime
