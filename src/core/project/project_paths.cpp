/*
 * Builds every installation path by joining the root with fixed segments; only nodeExecutable
 * looks at the disk.
 */
#include "core/project/project_paths.h"

#include <QDir>
#include <QFileInfo>

namespace zanthe::project {

// A separator is added only when the path does not already end with one, so the root "/" gives
// "/config" rather than "//config"; an empty root makes every result begin with a separator.
QString ProjectPaths::join(std::initializer_list<QString> segments) const {
    QString path = root_;
    for (const QString& segment : segments) {
        if (!path.endsWith(QDir::separator()) && !path.endsWith(QLatin1Char('/'))) {
            path += QDir::separator();
        }
        path += segment;
    }
    return path;
}

QString ProjectPaths::configDir() const { return join({"config"}); }
QString ProjectPaths::stateDir() const { return join({"config", "state"}); }
QString ProjectPaths::workspaceDir() const { return join({"config", "state", "workspace"}); }
QString ProjectPaths::logsDir() const { return join({"logs"}); }
QString ProjectPaths::openClawDir() const { return join({"openclaw"}); }
QString ProjectPaths::openClawEntry() const { return join({"openclaw", "openclaw.mjs"}); }
QString ProjectPaths::openClawPackageJson() const { return join({"openclaw", "package.json"}); }
QString ProjectPaths::openClawJson5() const { return join({"config", "openclaw.json"}); }
QString ProjectPaths::openClawLog() const { return join({"logs", "openclaw.log"}); }
QString ProjectPaths::modelConfig() const { return join({"config", "model.json"}); }
QString ProjectPaths::telegramConfig() const { return join({"config", "telegram.json"}); }
QString ProjectPaths::weixinConfig() const { return join({"config", "weixin.json"}); }
QString ProjectPaths::feishuConfig() const { return join({"config", "feishu.json"}); }
QString ProjectPaths::nodeMacExecutable() const { return join({"node_mac", "bin", "node"}); }
QString ProjectPaths::nodeWindowsExecutable() const { return join({"node_windows", "node.exe"}); }

// The macOS layout is tried first; nullopt when neither file exists.
std::optional<QString> ProjectPaths::nodeExecutable() const {
    for (const QString& candidate : {nodeMacExecutable(), nodeWindowsExecutable()}) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace zanthe::project
