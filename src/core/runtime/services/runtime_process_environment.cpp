#include "core/runtime/services/runtime_process_environment.h"

#include "core/errors/user_error.h"
#include "core/json/json_document.h"
#include "core/models/catalog/model_catalog.h"
#include "core/platform/process_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <set>

namespace zanthe::runtime {

namespace {

QCoro::Task<platform::ProcessResult> runTool(QString program, QStringList arguments) {
    platform::ProcessResult result = co_await platform::runProcess(program, arguments);
    if (!result.started) {
        throw UserError(QStringLiteral("无法运行 %1：%2").arg(program, result.errorText));
    }
    co_return result;
}

} // namespace

QString resolvePathEnvironmentKey(const QProcessEnvironment& environment) {
    if (environment.contains(QStringLiteral("PATH"))) {
        return QStringLiteral("PATH");
    }
    if (environment.contains(QStringLiteral("Path"))) {
        return QStringLiteral("Path");
    }
    return QStringLiteral("PATH");
}

void prependPortableNodePaths(QProcessEnvironment& environment, const project::ProjectPaths& paths) {
    const std::optional<QString> node = paths.nodeExecutable();
    if (!node) {
        return;
    }
    const QString key = resolvePathEnvironmentKey(environment);
    const QString current = environment.value(key).trimmed();

    QStringList entries;
    for (const QString& folder : {QFileInfo(*node).path(), paths.join({"node_mac", "lib", "node_modules", "npm", "bin"})}) {
        if (QFileInfo(folder).isDir()) {
            entries << folder;
        }
    }
    if (!current.isEmpty()) {
        for (const QString& entry : current.split(QLatin1Char(':'))) {
            if (!entry.trimmed().isEmpty()) {
                entries << entry.trimmed();
            }
        }
    }
    if (entries.isEmpty()) {
        return;
    }

    QStringList unique;
    std::set<QString> seen;
    for (const QString& entry : entries) {
        if (seen.insert(QDir::cleanPath(entry)).second) {
            unique << entry;
        }
    }
    environment.insert(key, unique.join(QLatin1Char(':')));
}

QList<QPair<QString, QString>> modelKeyVariables(const config::ModelConfig& models) {
    QList<QPair<QString, QString>> variables;
    QSet<QString> seen;
    for (const config::RegisteredModelConfig& model : models.enabledModels()) {
        const QString key = model.apiKey().trimmed();
        const QString name = models::ModelCatalog::authChoiceById(model.provider(), model.authChoice()).envVar.trimmed();
        if (key.isEmpty() || name.isEmpty() || seen.contains(name)) {
            continue;
        }
        seen.insert(name);
        variables.append({name, key});
    }
    return variables;
}

QProcessEnvironment runtimeProcessEnvironment(const project::ProjectPaths& paths, QProcessEnvironment inherited,
                                              const config::ModelConfig& models) {
    for (const auto& [name, key] : modelKeyVariables(models)) {
        inherited.insert(name, key);
    }
    inherited.insert(QStringLiteral("OPENCLAW_HOME"), paths.root());
    inherited.insert(QStringLiteral("OPENCLAW_STATE_DIR"), paths.stateDir());
    inherited.insert(QStringLiteral("OPENCLAW_CONFIG_PATH"), paths.openClawJson5());
    inherited.insert(QStringLiteral("OPENCLAW_CONFIG"), paths.openClawJson5());
    inherited.remove(QStringLiteral("OPENCLAW_OAUTH_DIR"));
    prependPortableNodePaths(inherited, paths);
    return inherited;
}

QCoro::Task<QProcessEnvironment> buildRuntimeProcessEnvironment(project::ProjectPaths paths) {
    config::ModelConfig models;
    try {
        models = config::ModelConfig::fromRaw(json::readJsonMap(paths.modelConfig()));
    } catch (const std::exception&) {
        // Unreadable: the start refuses it with its reason; terminals still open.
    }
    co_return runtimeProcessEnvironment(paths, QProcessEnvironment::systemEnvironment(), models);
}

QCoro::Task<QString> readOpenClawVersion(QString packageJsonPath) {
    if (!QFileInfo(packageJsonPath).isFile()) {
        co_return QString();
    }
    try {
        QFile file(packageJsonPath);
        if (!file.open(QIODevice::ReadOnly)) {
            co_return QString();
        }
        const json::Json document = json::parseJson(file.readAll());
        if (!document.is_object() || !document.contains("version") || document["version"].is_null()) {
            co_return QString();
        }
        co_return json::toQString(document["version"]).trimmed();
    } catch (const std::exception&) {
        co_return QString();
    }
}

bool isOpenClawRuntimeCommand(const QString& command) {
    const QString trimmed = command.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    // A gateway started by the runtime itself renames its process, so `ps` shows
    // neither the entry script nor the Node path.
    const QString firstWord = trimmed.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    return trimmed.contains(QLatin1String("openclaw.mjs")) || trimmed.contains(QLatin1String("node_mac/bin/node")) ||
           trimmed.contains(QLatin1String("node_mac\\bin\\node")) || firstWord == QLatin1String("openclaw-gateway");
}

QCoro::Task<bool> isOpenClawRuntimePid(QString pid, PortStopTools tools) {
    QStringList arguments;
    arguments << QStringLiteral("-p") << pid << QStringLiteral("-o") << QStringLiteral("command=");
    const platform::ProcessResult result = co_await runTool(tools.ps, arguments);
    co_return result.exitCode == 0 && isOpenClawRuntimeCommand(result.stdoutText());
}

namespace {

// The ids `lsof` lists for the gateway port, in its order.
QCoro::Task<QStringList> gatewayPortPids(PortStopTools tools) {
    QStringList lsofArguments;
    lsofArguments << QStringLiteral("-ti") << QStringLiteral("tcp:%1").arg(kRuntimeGatewayPort);
    const platform::ProcessResult listeners = co_await runTool(tools.lsof, lsofArguments);
    QStringList pids;
    for (const QString& line : listeners.stdoutText().split(QRegularExpression(QStringLiteral("\r?\n")))) {
        if (!line.trimmed().isEmpty()) {
            pids << line.trimmed();
        }
    }
    co_return pids;
}

} // namespace

QCoro::Task<bool> isPortHeldByOpenClaw(PortStopTools tools) {
    const QStringList pids = co_await gatewayPortPids(tools);
    for (const QString& pid : pids) {
        const bool runtime = co_await isOpenClawRuntimePid(pid, tools);
        if (runtime) {
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<> stopProcessesOnRuntimePort(PortStopTools tools) {
    const QStringList pids = co_await gatewayPortPids(tools);
    for (const QString& pid : pids) {
        const bool runtime = co_await isOpenClawRuntimePid(pid, tools);
        if (runtime) {
            QStringList killArguments;
            killArguments << QStringLiteral("-TERM") << pid;
            co_await runTool(tools.kill, killArguments);
        }
    }
}

} // namespace zanthe::runtime
