/*
 * Builds the environment for runtime processes. buildRuntimeProcessEnvironment reads the model
 * configuration, and runtimeProcessEnvironment adds model API keys and the OPENCLAW_* variables to
 * the system environment. It then calls prependPortableNodePaths, which uses
 * resolvePathEnvironmentKey to pick the search-path variable's name. readOpenClawVersion
 * separately parses the runtime's package description on a worker thread.
 */
#include "core/runtime/services/runtime_process_environment.h"

#include "core/async/worker_thread.h"
#include "core/json/json_document.h"
#include "core/models/catalog/model_catalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>
#include <set>

namespace zanthe::runtime {


QString resolvePathEnvironmentKey(const QProcessEnvironment& environment) {
    if (environment.contains(QStringLiteral("PATH"))) {
        return QStringLiteral("PATH");
    }
    if (environment.contains(QStringLiteral("Path"))) {
        return QStringLiteral("Path");
    }
    // With neither variable present, the search path is created under the usual name.
    return QStringLiteral("PATH");
}

void prependPortableNodePaths(QProcessEnvironment& environment, const project::ProjectPaths& paths) {
    // Without a portable Node the search path is left untouched, even if npm's folder exists.
    const std::optional<QString> node = paths.nodeExecutable();
    if (!node) {
        return;
    }
    const QString key = resolvePathEnvironmentKey(environment);
    const QString current = environment.value(key).trimmed();

    QStringList entries;
    // Only folders that exist are added: node's own bin folder first, then npm's.
    for (const QString& folder : {QFileInfo(*node).path(), paths.join({"node_mac", "lib", "node_modules", "npm", "bin"})}) {
        if (QFileInfo(folder).isDir()) {
            entries << folder;
        }
    }
    if (!current.isEmpty()) {
        // The existing value is split on ':', and each entry is trimmed with blanks dropped; for
        // example "/usr/bin::/bin" contributes /usr/bin and /bin.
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
        // Duplicates are detected on the cleaned path, but the first spelling is kept. So
        // "/usr/bin/" after "/usr/bin" is dropped, and a system folder that repeats a portable one
        // stays in the portable position at the front.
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
        // A model without a key, or whose auth choice has no variable name, contributes nothing
        // and does not claim the name for later models.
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
    // Keys replace any inherited variable of the same name.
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
    // The runtime's package.json is large (over 80 kB): parsed off the event loop.
    QString version;
    // Named, never a temporary in the co_await expression: GCC 12 destroys such a
    // temporary twice.
    std::function<void()> read = [&version, packageJsonPath] {
        if (!QFileInfo(packageJsonPath).isFile()) {
            return;
        }
        try {
            QFile file(packageJsonPath);
            if (!file.open(QIODevice::ReadOnly)) {
                return;
            }
            const json::Json document = json::parseJson(file.readAll());
            if (document.is_object() && document.contains("version") && !document["version"].is_null()) {
                version = json::toQString(document["version"]).trimmed();
            }
        } catch (const std::exception&) {
            // A parse or conversion error clears any version already set, so the result is empty.
            version.clear();
        }
    };
    co_await async::runOnWorkerThread(std::move(read));
    co_return version;
}

} // namespace zanthe::runtime
