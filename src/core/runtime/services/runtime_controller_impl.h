#pragma once

#include "core/project/project_context_service.h"
#include "core/runtime/services/runtime_child_process.h"
#include "core/runtime/services/runtime_controller.h"
#include "core/runtime/services/runtime_process_environment.h"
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
        PortStopTools tools;
        // The stop waits: first after signalling a held child, then the final one.
        std::chrono::milliseconds childStopWait = 2s;
        std::chrono::milliseconds finalStopWait = 6s;
    };

    RuntimeControllerImpl(std::shared_ptr<project::ProjectContextService> projectContext,
                          std::shared_ptr<config::ConfigRepository> configRepository, Settings settings);
    RuntimeControllerImpl(std::shared_ptr<project::ProjectContextService> projectContext,
                          std::shared_ptr<config::ConfigRepository> configRepository);
    ~RuntimeControllerImpl() override;

    QCoro::Task<RuntimeStatus> readStatus() override;
    QCoro::Task<> initializeRuntime() override;
    QCoro::Task<> start() override;
    QCoro::Task<> stop() override;
    QCoro::Task<> restart() override;
    QCoro::Task<> openWebUi() override;

    // The gateway this controller holds, if any.
    std::shared_ptr<RuntimeChildProcess> heldChild() const { return child_; }

    // Throws UserError when the primary model is missing or lacks its API key.
    QCoro::Task<> validateBeforeStart();

private:
    void _hold(std::shared_ptr<RuntimeChildProcess> child);
    void _release();

    std::shared_ptr<project::ProjectContextService> projectContext_;
    std::shared_ptr<config::ConfigRepository> configRepository_;
    Settings settings_;
    std::shared_ptr<RuntimeChildProcess> child_;
};

} // namespace zanthe::runtime
