#pragma once

#include "core/state/container.h"
#include "core/updates/services/update_service.h"

#include <QString>

#include <optional>

namespace zanthe::updates {

// The application's LocalUpdateService.
extern const state::Provider<UpdateService> updateServiceProvider;

// The release manifest; invalidate it to check again.
extern const state::AsyncProvider<UpdateManifest> updateManifestProvider;
extern const state::AsyncProvider<QString> localAppVersionProvider;
extern const state::AsyncProvider<QString> localRuntimeVersionProvider;
extern const state::AsyncProvider<bool> hasLauncherRollbackProvider;
extern const state::AsyncProvider<bool> hasRuntimeRollbackProvider;

// The line to show while a launcher or runtime operation runs; none when idle.
extern const state::StateProvider<std::optional<QString>> launcherUpdateProgressProvider;
extern const state::StateProvider<std::optional<QString>> runtimeUpdateProgressProvider;

// Texts of the update state.
namespace texts {
inline const QString checking = QStringLiteral("正在检查...");
inline const QString checkFailed = QStringLiteral("检查更新失败，请检查网络连接。");
inline const QString upToDate = QStringLiteral("已是最新版本");
inline const QString newVersion = QStringLiteral("发现新版本");
inline const QString unknownVersion = QStringLiteral("--");
inline const QString installing = QStringLiteral("正在下载并安装更新，请勿关闭应用...");
inline const QString stoppingRuntime = QStringLiteral("正在停止运行时...");
inline const QString rollingBack = QStringLiteral("正在回滚到上一个版本...");
inline const QString noPackage = QStringLiteral("当前平台暂无可用的更新包。");
inline const QString runtimeUpdated = QStringLiteral("运行时更新完成，微信插件已同步更新。");
inline const QString rolledBack = QStringLiteral("已回滚到上一个版本。");
} // namespace texts

// The one-line status of a release against the local version: "正在检查..." until
// the first check ends, "检查更新失败，请检查网络连接。" after a failed one, "--" when
// the local version is unknown, else "已是最新版本" or "发现新版本: <version>".
// While a new check runs, the earlier outcome's text stays.
QString releaseStatusText(const state::AsyncCell<UpdateManifest>& manifest, const QString& releaseVersion,
                          const std::optional<QString>& localVersion);
QString launcherStatusText(state::Container& container);
QString runtimeStatusText(state::Container& container);

// The current value of an asynchronous text provider, or empty.
QString currentText(state::Container& container, const state::AsyncProvider<QString>& provider);

// Whether a launcher or runtime operation runs. Both cards and the startup prompt
// share this one busy state, so a launcher update that ends the process can never
// cut a runtime replacement in half.
bool isUpdateBusy(state::Container& container);

// The runtime update as the page runs it: stops a running runtime (its status read
// afresh), installs, refreshes the update state, and starts the runtime again when
// it was running. Progress goes to runtimeUpdateProgressProvider, which is none
// again when it ends. Throws the failure; "当前平台暂无可用的更新包。" for a release
// without an archive.
QCoro::Task<> runRuntimeUpdate(state::Container& container, RuntimeRelease release);
// The runtime rollback, with the same stop, refresh and restart.
QCoro::Task<> runRuntimeRollback(state::Container& container);

// After a configuration restore: every provider that shows configuration reloads.
void invalidateConfigurationState(state::Container& container);

} // namespace zanthe::updates
