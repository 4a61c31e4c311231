#pragma once

#include "core/channels/services/wechat_plugin_service.h"
#include "core/platform/process_runner.h"
#include "core/project/project_context_service.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace zanthe::config {
class ConfigRepository;
}

namespace zanthe::channels {

class LocalWechatPluginService : public QObject, public WechatPluginService {
    Q_OBJECT
public:
    LocalWechatPluginService(std::shared_ptr<project::ProjectContextService> projectContext,
                             std::shared_ptr<config::ConfigRepository> configRepository);

    QCoro::Task<WechatPluginStatus> detectStatus() override;
    QCoro::Task<> installPlugin() override;
    QCoro::Task<> setEnabled(bool enabled) override;

protected:
    std::shared_ptr<project::ProjectContextService> projectContext_;
    std::shared_ptr<config::ConfigRepository> configRepository_;

private:
    static bool _isInstalled(const project::ProjectPaths& paths);
    static bool _isEnabled(const project::ProjectPaths& paths);
    static bool _hasConnectedAccounts(const project::ProjectPaths& paths);

    // Throws the user's message when the portable Node or the entry script is missing.
    static void _assertNodeReady(const project::ProjectPaths& paths);

    // Runs `node openclaw/openclaw.mjs ARGUMENTS...` in the root with the runtime's
    // environment; with `throwOnError`, a non-zero exit throws its output.
    static QCoro::Task<platform::ProcessResult> _runOpenClaw(project::ProjectPaths paths, QStringList arguments,
                                                             bool throwOnError = true);

    // The outputs of a failed command (and of `fallback`), non-empty ones one per
    // line, or "刷新状态" when all are empty.
    static QString _formatProcessError(const platform::ProcessResult& result,
                                       const std::optional<platform::ProcessResult>& fallback = std::nullopt);
    static QCoro::Task<> _enablePlugin(project::ProjectPaths paths);
};

} // namespace zanthe::channels
