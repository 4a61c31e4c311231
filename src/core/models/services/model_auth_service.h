#pragma once

#include "core/project/project_context_service.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zanthe::models {

struct AuthChoiceDef;

// A login terminal was asked to run the command.
struct AuthLaunchResult {};

// Runs a provider's interactive OpenClaw login in a terminal at the installation
// root; the runtime stores the credentials itself.
class ModelAuthService {
public:
    virtual ~ModelAuthService() = default;

    // Completes once the terminal has been started (not when the login ends).
    virtual QCoro::Task<AuthLaunchResult> launchAuthFlow(QString authChoiceId, QString providerId) = 0;
};

class LocalModelAuthService : public ModelAuthService {
public:
    explicit LocalModelAuthService(std::shared_ptr<project::ProjectContextService> projectContext);

    QCoro::Task<AuthLaunchResult> launchAuthFlow(QString authChoiceId, QString providerId) override;

    // The login command's arguments after the entry script; empty when the choice
    // has no interactive login.
    static QStringList buildCommandArgs(const QString& providerId, const AuthChoiceDef& choice);
    // The shell line the terminal runs: every word in single quotes, paths absolute.
    static QString terminalCommand(const QString& nodeExecutable, const QStringList& commandArgs);

private:
    static QCoro::Task<AuthLaunchResult> _launchInTerminal(QStringList commandArgs, QString nodeExecutable,
                                                           project::ProjectPaths paths);

    std::shared_ptr<project::ProjectContextService> projectContext_;
};

} // namespace zanthe::models
