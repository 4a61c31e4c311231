// Updates and configuration backups from the command line: the manifest check, the
// runtime update and its rollback, and the backups of the updates page.

#include "ctl_command.h"

#include "core/errors/user_error.h"
#include "core/updates/providers/update_providers.h"

#include <QObject>

namespace zanthe::ctl {

namespace {

// Reads the update service from the container on each call.
updates::UpdateService& service(const CtlInvocation& invocation) {
    return invocation.container->read(updates::updateServiceProvider);
}

// An empty version is shown as the service's unknown-version text, so no column of a check line is
// empty.
QString shown(const QString& version) { return version.isEmpty() ? updates::texts::unknownVersion : version; }

// The state is failed when there is no latest version, update when isUpdate(latest, local) holds,
// and current otherwise. With local 1.0 and no manifest, the line is name, 1.0, the
// unknown-version text and failed, separated by tabs.
QString checkLine(const QString& name, const QString& local, const std::optional<QString>& latest) {
    const QString state = !latest ? QStringLiteral("failed")
        : updates::isUpdate(*latest, local) ? QStringLiteral("update")
                                            : QStringLiteral("current");
    return QStringList{name, shown(local), shown(latest.value_or(QString())), state}.join(QLatin1Char('\t'));
}

// The local versions are read outside the try, so a failure there ends the command. Only a failed
// manifest check is caught: both lines still print, marked failed, and then the reason goes to
// standard error with exit 1.
QCoro::Task<int> check(CtlInvocation invocation) {
    const QString app = co_await service(invocation).readLocalAppVersion();
    const QString runtime = co_await service(invocation).readLocalRuntimeVersion();
    std::optional<updates::UpdateManifest> manifest;
    QString failure;
    try {
        manifest = co_await service(invocation).checkForUpdates();
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    printOut(checkLine(QStringLiteral("launcher"), app,
                       manifest ? std::optional<QString>(manifest->launcher.version) : std::nullopt));
    printOut(checkLine(QStringLiteral("runtime"), runtime,
                       manifest ? std::optional<QString>(manifest->runtime.version) : std::nullopt));
    if (!manifest) {
        printErr(updates::texts::checkFailed + QLatin1Char(' ') + failure);
        co_return 1;
    }
    co_return 0;
}

// Prints every progress line of the runtime operation as it comes.
QMetaObject::Connection echoRuntimeProgress(state::Container& container) {
    // The lambda remembers the last printed line, so a change that leaves the text the same, or
    // that empties the cell, prints nothing. The connection's context is the cell itself.
    auto& cell = container.state(updates::runtimeUpdateProgressProvider);
    return QObject::connect(&cell, &state::Cell::changed, &cell, [&cell, last = QString()]() mutable {
        if (cell.value() && *cell.value() != last) {
            last = *cell.value();
            printOut(last);
        }
    });
}

QCoro::Task<int> update(CtlInvocation invocation) {
    const QString action = invocation.arguments.value(0);
    state::Container& container = *invocation.container;
    // Each action accepts exactly one word; any other form falls through to the usage text.
    if (action == QLatin1String("check") && invocation.arguments.size() == 1) {
        co_return co_await check(std::move(invocation));
    }
    if (action == QLatin1String("runtime") && invocation.arguments.size() == 1) {
        // The manifest is fetched afresh, and the echo is connected only after the fetch, so only
        // the update's own progress is printed. Only the manifest's runtime entry is used.
        const updates::UpdateManifest manifest = co_await service(invocation).checkForUpdates();
        const QMetaObject::Connection echo = echoRuntimeProgress(container);
        co_await updates::runRuntimeUpdate(container, manifest.runtime);
        // Disconnecting stops the echo, so the success line is the last output.
        QObject::disconnect(echo);
        printOut(updates::texts::runtimeUpdated);
        co_return 0;
    }
    if (action == QLatin1String("runtime-rollback") && invocation.arguments.size() == 1) {
        const QMetaObject::Connection echo = echoRuntimeProgress(container);
        // A rollback needs no manifest; it echoes progress the same way the update does.
        co_await updates::runRuntimeRollback(container);
        QObject::disconnect(echo);
        printOut(updates::texts::rolledBack);
        co_return 0;
    }
    printErr(QStringLiteral("usage: zanthectl update check|runtime|runtime-rollback"));
    co_return 2;
}

// The backup named on the command line, as a path.
QCoro::Task<QString> namedBackup(CtlInvocation invocation) {
    // NAME is the second word. The first entry whose name() equals it supplies the path; if none
    // matches, a UserError naming it is thrown.
    const QString name = invocation.arguments.value(1);
    for (const backup::BackupEntry& entry : co_await service(invocation).listConfigBackups()) {
        if (entry.name() == name) {
            co_return entry.path;
        }
    }
    throw UserError(QStringLiteral("没有名为 %1 的备份。").arg(name));
}

QCoro::Task<int> backups(CtlInvocation invocation) {
    const QString action = invocation.arguments.value(0);
    const qsizetype count = invocation.arguments.size();
    // Each action requires an exact word count: create, list and clear take one, while restore and
    // delete take a name as well.
    if (action == QLatin1String("create") && count == 1) {
        const backup::BackupEntry entry = co_await service(invocation).createConfigBackup();
        printOut(entry.name());
    } else if (action == QLatin1String("list") && count == 1) {
        for (const backup::BackupEntry& entry : co_await service(invocation).listConfigBackups()) {
            printOut(entry.name());
        }
    } else if (action == QLatin1String("restore") && count == 2) {
        // Restore and delete resolve the name first, so an unknown name throws before the service
        // changes anything.
        const QString path = co_await namedBackup(invocation);
        const config::KeptCopies kept = co_await service(invocation).restoreConfigBackup(path);
        printOut(QStringLiteral("配置已从备份恢复。"));
        printKeptCopies(kept);
    } else if (action == QLatin1String("delete") && count == 2) {
        const QString path = co_await namedBackup(invocation);
        // A successful delete prints nothing.
        co_await service(invocation).deleteConfigBackup(path);
    } else if (action == QLatin1String("clear") && count == 1) {
        co_await service(invocation).clearAllBackups();
        printOut(QStringLiteral("所有备份已清空。"));
    } else {
        printErr(QStringLiteral("usage: zanthectl backup create|list|restore NAME|delete NAME|clear"));
        co_return 2;
    }
    co_return 0;
}

const CommandRegistration updateCommand{"update", "check for updates; update or roll back the runtime", &update};
const CommandRegistration backupCommand{"backup", "configuration backups: create, list, restore, delete, clear",
                                        &backups};

} // namespace

} // namespace zanthe::ctl
