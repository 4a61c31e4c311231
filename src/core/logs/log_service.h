#pragma once

#include "core/logs/support_report.h"
#include "core/project/project_context_service.h"
#include "core/state/container.h"

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace zanthe::logs {

// The runtime log's place and the actions around it: the facts for a help request,
// an export with secrets masked, and the log folder in the file manager.
class LogService {
public:
    virtual ~LogService() = default;

    // logs/openclaw.log under the installation.
    virtual QCoro::Task<QString> logPath() = 0;
    // The configuration's secret values (model keys, bot tokens, ...), to be masked.
    virtual QCoro::Task<QStringList> knownSecrets() = 0;
    // Versions, system, the runtime status text and the last error lines.
    virtual QCoro::Task<SupportFacts> collectSupportFacts(QString runtimeVersion, QString runtimeStatus,
                                                          std::optional<QString> nodeExecutable) = 0;
    // Writes the log to `destination` with secrets masked. Throws UserError.
    virtual QCoro::Task<> exportLog(QString destination) = 0;
    // Opens logs/ (created when missing) in the file manager. Throws UserError.
    virtual QCoro::Task<> openLogFolder() = 0;
};

class LocalLogService : public LogService {
public:
    explicit LocalLogService(std::shared_ptr<project::ProjectContextService> context);

    QCoro::Task<QString> logPath() override;
    QCoro::Task<QStringList> knownSecrets() override;
    QCoro::Task<SupportFacts> collectSupportFacts(QString runtimeVersion, QString runtimeStatus,
                                                  std::optional<QString> nodeExecutable) override;
    QCoro::Task<> exportLog(QString destination) override;
    QCoro::Task<> openLogFolder() override;

    // How many error lines the report carries.
    static constexpr int kReportErrorLines = 12;

private:
    std::shared_ptr<project::ProjectContextService> context_;
};

extern const state::Provider<LogService> logServiceProvider;

} // namespace zanthe::logs
