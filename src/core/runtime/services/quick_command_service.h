#pragma once

#include "core/project/project_context_service.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zanthe::runtime {

// A prepared OpenClaw command.
struct QuickCommand {
    QString title;
    QString description;
    // Arguments after the runtime's entry script.
    QStringList args;

    bool operator==(const QuickCommand&) const = default;
};

// Prepared OpenClaw commands: their text to show and copy, and a terminal at the
// installation root with the command typed in, ready for the user to run.
class QuickCommandService {
public:
    virtual ~QuickCommandService() = default;

    // The fixed list, in display order. Never fails.
    virtual QCoro::Task<QList<QuickCommand>> listCommands() = 0;
    // `"node_mac/bin/node" "openclaw/openclaw.mjs" "status"`: paths relative to the
    // root, every part in double quotes.
    virtual QCoro::Task<QString> buildCommandString(QStringList args) = 0;
    // Opens a terminal at the root with the command line typed in but not run.
    virtual QCoro::Task<> openCommandShell(QStringList args) = 0;
};

class LocalQuickCommandService : public QuickCommandService {
public:
    explicit LocalQuickCommandService(std::shared_ptr<project::ProjectContextService> projectContext);

    QCoro::Task<QList<QuickCommand>> listCommands() override;
    QCoro::Task<QString> buildCommandString(QStringList args) override;
    QCoro::Task<> openCommandShell(QStringList args) override;

    // The command table.
    static QList<QuickCommand> commands();
    // `target` relative to `root` when it lies below it; otherwise unchanged.
    static QString relativePath(const QString& root, const QString& target);

private:
    // Throws the user's message when Node or the entry script is missing.
    static QString _requireNode(const project::ProjectPaths& paths);
    static QString _commandString(const project::ProjectPaths& paths, const QStringList& args);

    std::shared_ptr<project::ProjectContextService> projectContext_;
};

} // namespace zanthe::runtime
