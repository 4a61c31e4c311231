#pragma once

#include "core/channels/services/wechat_login_events.h"
#include "core/channels/services/wechat_login_settings.h"
#include "core/channels/services/wechat_plugin_service.h"
#include "core/json/json_document.h"
#include "core/platform/process_runner.h"
#include "core/project/project_context_service.h"

#include <QObject>
#include <QDateTime>
#include <QNetworkRequest>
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
                             std::shared_ptr<config::ConfigRepository> configRepository,
                             WechatLoginSettings loginSettings = WechatLoginSettings::fromEnvironment());
    ~LocalWechatPluginService() override;

    QCoro::Task<WechatPluginStatus> detectStatus() override;
    QCoro::Task<config::KeptCopies> installPlugin(std::function<void(const QString&)> progress = {}) override;
    QCoro::Task<config::KeptCopies> setEnabled(bool enabled) override;

    QCoro::Task<WechatLoginStartResult> launchLogin() override;
    std::optional<QString> readLatestLoginQrUrl() override;
    WechatLoginEvents* watchLoginEvents() override { return &events_; }

    // The account id the plug-in files an iLink bot id under.
    static QString normalizeAccountId(const QString& raw);

    // Of the plug-in's published versions (the JSON of `npm view PACKAGE@>=0.0.0
    // version openclaw.install.minHostVersion`: an array of objects, or one object),
    // the newest release whose lowest runtime version ("openclaw.install.minHostVersion",
    // ">=x.y.z") `hostVersion` reaches; none when no version fits or the input is
    // unreadable. The runtime refuses to install a plug-in that needs a newer runtime,
    // and the newest package often does.
    static std::optional<QString> pickCompatiblePluginVersion(const json::Json& published, const QString& hostVersion);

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
    // Fetches the plug-in package with the portable npm into `folder` (the newest
    // version the runtime accepts, else the latest); the packed file, or none when npm
    // is missing or fails.
    static QCoro::Task<std::optional<QString>> _packWithNpm(project::ProjectPaths paths, QString folder);

    // The login attempt that is current (at most one).
    struct ActiveLogin {
        QString qrcode;
        QString qrUrl;
        QDateTime startedAt;
        int refreshCount = 1;
        // Set by a "scaned_but_redirect" answer: where this code is polled now.
        std::optional<QUrl> pollBase;
        // Documents the login's saves could not read and kept aside: told on success.
        config::KeptCopies keptCopies;
    };
    struct QrCode {
        QString qrcode;
        QString qrUrl;
    };
    struct QrStatus {
        QString status;
        std::optional<QString> botToken;
        std::optional<QString> ilinkBotId;
        std::optional<QString> baseUrl;
        std::optional<QString> ilinkUserId;
        std::optional<QString> redirectHost;
    };
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    QCoro::Task<QrCode> _fetchQrCode(Headers headers);
    QCoro::Task<QrCode> _fetchQrCodeWithRetry(Headers headers);
    QCoro::Task<QrStatus> _pollQrStatus(QUrl base, QString qrcode, Headers headers);
    QCoro::Task<> _waitForLogin(project::ProjectPaths paths, std::shared_ptr<ActiveLogin> attempt);
    QCoro::Task<config::KeptCopies> _persistConnectedAccount(project::ProjectPaths paths, QString rawAccountId, QString baseUrl,
                                           QString token, QString userId);
    void _clearActiveLogin(const std::shared_ptr<ActiveLogin>& attempt);
    void _emitLoginEvent(const WechatLoginEvent& event) { events_.publish(event); }
    bool _isLoginFresh(const ActiveLogin& attempt) const;

    static std::optional<QString> _readRouteTag(const project::ProjectPaths& paths);
    static Headers _buildWechatHeaders(const std::optional<QString>& routeTag);
    static Headers _buildWechatStatusHeaders(const std::optional<QString>& routeTag);
    static QStringList _readIndexedAccountIds(const QString& indexFile);
    static void _clearStaleAccountsForUserId(const project::ProjectPaths& paths, const QString& accountId,
                                             const QString& userId);

    WechatLoginSettings loginSettings_;
    WechatLoginEvents events_;
    std::shared_ptr<ActiveLogin> activeLogin_;
};

} // namespace zanthe::channels
