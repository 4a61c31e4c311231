#pragma once

#include "core/project/project_context_service.h"
#include "core/runtime/services/runtime_child_process.h"
#include "core/runtime/services/runtime_controller.h"
#include "core/runtime/services/runtime_process_environment.h"
#include "core/runtime/services/runtime_processes.h"
#include "core/runtime/services/runtime_web_ui.h"

#include <memory>

namespace zanthe::config {
class ConfigRepository;
}

namespace zanthe::runtime {

// The one RuntimeController: holds the gateway process it started, if any.
class RuntimeControllerImpl : public QObject, public RuntimeController {
    Q_OBJECT
public:
    struct Settings {
        RuntimeWaitSettings waits;
        RuntimeStopSettings stop;
    };

    RuntimeControllerImpl(std::shared_ptr<project::ProjectContextService> projectContext,
                          std::shared_ptr<config::ConfigRepository> configRepository, Settings settings);
    RuntimeControllerImpl(std::shared_ptr<project::ProjectContextService> projectContext,
                          std::shared_ptr<config::ConfigRepository> configRepository);
    ~RuntimeControllerImpl() override;

    QCoro::Task<RuntimeStatus> readStatus() override;
    QCoro::Task<config::KeptCopies> initializeRuntime() override;
    QCoro::Task<config::KeptCopies> start() override;
    QCoro::Task<> stop() override;
    QCoro::Task<config::KeptCopies> restart() override;
    QCoro::Task<> openWebUi() override;
    void setExitObserver(std::function<void()> observer) override { exitObserver_ = std::move(observer); }

    // The gateway this controller holds, if any.
    std::shared_ptr<RuntimeChildProcess> heldChild() const { return child_; }

    // Throws UserError when the primary model is missing or lacks its API key.
    QCoro::Task<> validateBeforeStart();

private:
    // Waits until this installation's runtime listens on the gateway port. Fails
    // with this run's log lines (from `logOffset`) once the child has ended and no
    // runtime process of this installation is left (a runtime that hands over to a
    // new generation exits too), or at the limit, after ending what it started.
    QCoro::Task<> _waitUntilServing(project::ProjectPaths paths, std::shared_ptr<RuntimeChildProcess> child,
                                    qint64 logOffset);
    void _hold(std::shared_ptr<RuntimeChildProcess> child);
    void _release();

    std::shared_ptr<project::ProjectContextService> projectContext_;
    std::shared_ptr<config::ConfigRepository> configRepository_;
    Settings settings_;
    std::shared_ptr<RuntimeChildProcess> child_;
    // Where the held child's lines begin in the log.
    qint64 childLogOffset_ = 0;
    // A held child ended without being asked to: the log position of its lines.
    std::optional<qint64> unexpectedExitOffset_;
    std::function<void()> exitObserver_;
};

} // namespace zanthe::runtime
