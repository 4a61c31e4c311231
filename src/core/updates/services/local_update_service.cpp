/*
 * Carries out the update service on disk and over HTTP. It fetches and parses the release
 * manifest, downloads an archive with an optional SHA-256 check, and unpacks it into a staging
 * folder. It then replaces the live runtime and WeChat plug-in folders, or the application bundle.
 * Each replacement goes through FolderSwaps, which moves the live folder aside before moving the
 * new one in, and can put every swapped folder back when a later step fails. The runtime install
 * first copies the current runtime and plug-in into a rollback set, and the launcher install
 * copies the running bundle; the rollbacks swap those copies back in. Launcher operations end by
 * starting the new process detached and exiting this one.
 */
#include "core/updates/services/local_update_service.h"

#include "core/backup/file_tree.h"
#include "core/errors/user_error.h"
#include "core/json/json_document.h"
#include "core/runtime/services/runtime_process_environment.h"
#include "core/updates/services/update_archive.h"
#include "core/updates/services/update_http.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <vector>

namespace zanthe::updates {

namespace {

// Shared by the runtime and launcher rollbacks when no usable backup exists.
const QString kNoRollback = QStringLiteral("没有找到可回滚的备份。");

// Whether anything stands at `path`, a dangling link included.
bool present(const QString& path) { return QFileInfo::exists(path) || backup::isSymbolicLink(path); }

// mkpath also succeeds when the folder already exists; any other failure throws FileSystemError
// naming the path.
void makeFolder(const QString& path) {
    if (!QDir().mkpath(path)) {
        throw FileSystemError(QStringLiteral("cannot create %1").arg(path));
    }
}

// A null callback makes reporting a no-op, so every operation may be called without progress.
void report(const ProgressCallback& onProgress, const QString& text) {
    if (onProgress) {
        onProgress(text);
    }
}

// The plug-in's live folder sits under the state directory, not beside the runtime.
QString pluginDir(const project::ProjectPaths& paths) {
    return QDir(paths.stateDir()).filePath(QStringLiteral("extensions/openclaw-weixin"));
}

// A fresh, empty staging folder.
QCoro::Task<> resetStaging(QString staging) {
    // Whatever an earlier run left is removed before the folder is created, so no stale archive or
    // content is mixed in.
    co_await backup::removeTreeAsync(staging);
    makeFolder(staging);
}

// Live folders replaced during one operation, so that a failure can put every one
// of them back.
class FolderSwaps {
public:
    // Puts `replacement` at `live`; the previous `live` goes to `aside`.
    QCoro::Task<> swapIn(QString replacement, QString live, QString aside) {
        // hadLive tells restore whether there is anything to move back. When nothing stood at
        // live, restore only removes what was moved in.
        const bool hadLive = present(live);
        if (hadLive) {
            makeFolder(QFileInfo(aside).absolutePath());
            // A leftover folder at the aside path is removed first, so the move of live does not
            // meet an existing tree.
            backup::removeTree(aside);
            backup::moveTree(live, aside);
        }
        try {
            makeFolder(QFileInfo(live).absolutePath());
            // If moving the replacement in fails, only this swap is reverted here and the
            // exception goes on. The swap is not yet in done_, so an outer undo does not revert it
            // a second time.
            co_await backup::moveTreeAsync(replacement, live);
        } catch (...) {
            restore(live, aside, hadLive);
            throw;
        }
        done_.push_back({live, aside, hadLive});
    }

    // Puts back everything swapped so far, latest first.
    void undo() noexcept {
        // Reverse order restores nested or later swaps before earlier ones.
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            restore(it->live, it->aside, it->hadLive);
        }
        // Clearing makes a second undo a no-op and leaves asides() empty.
        done_.clear();
    }

    // The folders set aside, to be deleted once the operation has succeeded.
    QStringList asides() const {
        // Only swaps that moved a live folder aside have something to delete.
        QStringList list;
        for (const Swap& swap : done_) {
            if (swap.hadLive) {
                list << swap.aside;
            }
        }
        return list;
    }

private:
    struct Swap {
        QString live;
        QString aside;
        bool hadLive;
    };

    // Removes whatever was moved in at live first, then moves the saved folder back. Being
    // noexcept, it can be called from undo inside a catch block without a second throw.
    static void restore(const QString& live, const QString& aside, bool hadLive) noexcept {
        try {
            backup::removeTree(live);
            if (hadLive) {
                backup::moveTree(aside, live);
            }
        } catch (const std::exception&) {
            // Nothing more can be done; the folder set aside stays where it is.
        }
    }

    std::vector<Swap> done_;
};

// The content check before anything live is touched: a runtime must hold its entry
// script and package description, the plug-in its manifest, and neither may be a
// link.
void checkExtractedContent(const QString& source, bool& hasRuntime, bool& hasPlugin) {
    // The archive root is expected to hold an openclaw folder, an openclaw-weixin folder, or both;
    // either one alone is accepted.
    const QDir dir(source);
    const QString runtime = dir.filePath(QStringLiteral("openclaw"));
    const QString plugin = dir.filePath(QStringLiteral("openclaw-weixin"));
    hasRuntime = present(runtime);
    hasPlugin = present(plugin);
    // A part that exists but is not a real directory, such as a link or a plain file, is refused
    // before the completeness checks look inside it.
    for (const QString& part : {runtime, plugin}) {
        if (present(part) && !backup::isRealDirectory(part)) {
            throw UserError(QStringLiteral("更新包中的 %1 不是普通文件夹。").arg(QFileInfo(part).fileName()));
        }
    }
    if (hasRuntime && (!QFileInfo(QDir(runtime).filePath(QStringLiteral("openclaw.mjs"))).isFile()
                       || !QFileInfo(QDir(runtime).filePath(QStringLiteral("package.json"))).isFile())) {
        throw UserError(QStringLiteral("更新包中的运行时不完整：缺少 openclaw/openclaw.mjs 或 openclaw/package.json。"));
    }
    if (hasPlugin && !QFileInfo(QDir(plugin).filePath(QStringLiteral("openclaw.plugin.json"))).isFile()) {
        throw UserError(QStringLiteral("更新包中的微信插件不完整：缺少 openclaw-weixin/openclaw.plugin.json。"));
    }
    // An archive with neither part fails here, after the shape checks.
    if (!hasRuntime && !hasPlugin) {
        throw UserError(QStringLiteral("更新包中未找到运行时或微信插件。"));
    }
}

} // namespace

// There is one runtime rollback set, so each runtime update replaces the set left by the previous
// one.
QString runtimeRollbackDir(const project::ProjectPaths& paths) {
    return paths.join({QStringLiteral("update_backups"), QStringLiteral("runtime")});
}

// Only the runtime entry script marks a set complete. The plug-in copy is optional, and
// rollbackRuntime checks for it separately.
bool isCompleteRuntimeSet(const QString& setDir) {
    return QFileInfo(QDir(setDir).filePath(QStringLiteral("openclaw/openclaw.mjs"))).isFile();
}

LocalUpdateService::LocalUpdateService(std::shared_ptr<project::ProjectContextService> context,
                                       std::shared_ptr<config::ConfigRepository> configRepository,
                                       UpdateSettings settings)
    : context_(std::move(context)), configRepository_(std::move(configRepository)), settings_(std::move(settings)) {}

QCoro::Task<UpdateManifest> LocalUpdateService::checkForUpdates() {
    // All three HTTP limits use the same manifestLimit setting.
    const QUrl url(settings_.baseUrl + QStringLiteral("/manifest.json"));
    HttpRequestOptions options;
    options.limits.connect = settings_.manifestLimit;
    options.limits.head = settings_.manifestLimit;
    options.limits.body = settings_.manifestLimit;
    const HttpResponse response = co_await fetch(url, options);
    // The body is decoded before the status check so that an HTTP error can show its text. Invalid
    // UTF-8 therefore fails even for an error status.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString body = decoder.decode(response.body);
    if (decoder.hasError()) {
        throw UserError(QStringLiteral("manifest.json is not valid UTF-8 (%1)").arg(url.toString()));
    }
    // Any status outside 200–299, such as 404, becomes a UserError carrying the status and the
    // body text.
    if (response.status < 200 || response.status > 299) {
        throw UserError(QStringLiteral("HTTP %1: %2").arg(response.status).arg(body));
    }
    // The raw bytes are parsed, not the decoded string. A top-level array or scalar is refused
    // here, since fromJson expects an object.
    const json::Json document = json::parseJson(response.body);
    if (!document.is_object()) {
        throw UserError(QStringLiteral("manifest.json is not a valid JSON object"));
    }
    co_return UpdateManifest::fromJson(document);
}

QCoro::Task<QString> LocalUpdateService::readLocalAppVersion() {
    // Without an appVersion function the version is empty, which the launcher status shows as
    // "--".
    co_return settings_.appVersion ? settings_.appVersion().trimmed() : QString();
}

QCoro::Task<QString> LocalUpdateService::readLocalRuntimeVersion() {
    const project::ProjectPaths paths = co_await context_->resolve();
    // The version comes from the runtime's package.json at the resolved project paths.
    co_return co_await runtime::readOpenClawVersion(paths.openClawPackageJson());
}

QCoro::Task<QString> LocalUpdateService::_downloadAndUnpack(QString url, QString sha256, QString archive,
                                                           ProgressCallback onProgress) {
    const QUrl address(url);
    // downloadToFile yields the archive's digest. The expected value is trimmed and lowercased
    // before comparison, so " ABC1… " matches "abc1…", and an empty expected value skips the
    // check.
    const QString actual = co_await downloadToFile(address, archive, settings_.downloadStallLimit, onProgress);
    const QString expected = sha256.trimmed().toLower();
    if (!expected.isEmpty() && expected != actual) {
        throw UserError(QStringLiteral("更新包校验失败：SHA-256 不一致（应为 %1，实际为 %2）。").arg(expected, actual));
    }
    report(onProgress, progress::unpacking);
    // The content folder is a sibling of the archive inside the staging folder.
    const QString content = QFileInfo(archive).absoluteDir().filePath(QStringLiteral("content"));
    co_await extractArchive(settings_.unzip, archive, content);
    co_return content;
}

// ---- runtime ----

QCoro::Task<> LocalUpdateService::downloadAndInstallRuntime(QString url, QString sha256,
                                                            ProgressCallback onProgress) {
    const project::ProjectPaths paths = co_await context_->resolve();
    // Runtime update and runtime rollback use the same staging folder.
    const QString staging = paths.join({QStringLiteral(".update_temp")});
    co_await resetStaging(staging);
    // The install's failure is held so that the staging folder is removed in every case.
    std::exception_ptr failure;
    try {
        co_await _installRuntimeFrom(paths, staging, url, sha256, onProgress);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await backup::removeTreeAsync(staging);
    } catch (const std::exception&) {
        // A cleanup failure is thrown only when the install itself succeeded; otherwise the
        // install's own failure is rethrown below.
        if (!failure) {
            throw;
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> LocalUpdateService::_installRuntimeFrom(project::ProjectPaths paths, QString staging, QString url,
                                                      QString sha256, ProgressCallback onProgress) {
    const QDir stage(staging);
    const QString archive = stage.filePath(QStringLiteral("runtime_update.zip"));
    const QString content = co_await _downloadAndUnpack(url, sha256, archive, onProgress);
    const QString source = findExtractedRoot(content);
    bool hasRuntime = false;
    bool hasPlugin = false;
    // All content checks run before the rollback set or any live folder is touched, so a rejected
    // archive leaves everything as it was.
    checkExtractedContent(source, hasRuntime, hasPlugin);

    report(onProgress, progress::backingUp);
    const QString set = runtimeRollbackDir(paths);
    // The copies are built in a .partial folder and moved onto the set's name only when they are
    // complete, so an interrupted copy never takes the place of the previous set.
    const QString partial = set + QStringLiteral(".partial");
    co_await backup::removeTreeAsync(partial);
    makeFolder(partial);
    const QString plugin = pluginDir(paths);
    const QString runtimeCopy = QDir(partial).filePath(QStringLiteral("openclaw"));
    const QString pluginCopy = QDir(partial).filePath(QStringLiteral("openclaw-weixin"));
    const QString live = paths.openClawDir();
    // A live runtime or plug-in that is absent is not copied. A set without a runtime copy then
    // fails isCompleteRuntimeSet and is not offered for rollback.
    if (present(live)) {
        co_await backup::copyTreeAsync(live, runtimeCopy);
    }
    if (present(plugin)) {
        co_await backup::copyTreeAsync(plugin, pluginCopy);
    }
    co_await backup::removeTreeAsync(set);
    backup::moveTree(partial, set);

    // Awaited after the backup copies and right before live folders start to change.
    co_await settings_.requireRuntimeStopped(paths);
    const QString newRuntime = QDir(source).filePath(QStringLiteral("openclaw"));
    const QString newPlugin = QDir(source).filePath(QStringLiteral("openclaw-weixin"));
    // The replaced folders are set aside inside staging, which downloadAndInstallRuntime removes
    // at the end, so the old live folders are deleted with it after a success.
    const QString runtimeAside = stage.filePath(QStringLiteral("replaced/openclaw"));
    const QString pluginAside = stage.filePath(QStringLiteral("replaced/openclaw-weixin"));
    FolderSwaps swaps;
    try {
        report(onProgress, progress::replacingRuntime);
        // Only parts present in the archive are swapped; a plug-in-only archive leaves the live
        // runtime as it is.
        if (hasRuntime) {
            co_await swaps.swapIn(newRuntime, live, runtimeAside);
        }
        report(onProgress, progress::updatingPlugin);
        if (hasPlugin) {
            co_await swaps.swapIn(newPlugin, plugin, pluginAside);
        }
    } catch (...) {
        // A failure in the plug-in swap also puts the runtime back, so the live runtime and
        // plug-in stay from the same set.
        swaps.undo();
        throw;
    }
    report(onProgress, progress::cleaningUp);
}

QCoro::Task<> LocalUpdateService::rollbackRuntime(ProgressCallback onProgress) {
    const project::ProjectPaths paths = co_await context_->resolve();
    const QString set = runtimeRollbackDir(paths);
    // Checked before the runtime check or any folder change.
    if (!isCompleteRuntimeSet(set)) {
        throw UserError(kNoRollback);
    }
    co_await settings_.requireRuntimeStopped(paths);
    const QString staging = paths.join({QStringLiteral(".update_temp")});
    // Staging here only receives the live folders moved aside.
    co_await resetStaging(staging);
    const QString runtimeCopy = QDir(set).filePath(QStringLiteral("openclaw"));
    const QString pluginCopy = QDir(set).filePath(QStringLiteral("openclaw-weixin"));
    const QString runtimeAside = QDir(staging).filePath(QStringLiteral("replaced/openclaw"));
    const QString pluginAside = QDir(staging).filePath(QStringLiteral("replaced/openclaw-weixin"));
    const QString live = paths.openClawDir();
    const QString plugin = pluginDir(paths);
    FolderSwaps swaps;
    try {
        report(onProgress, progress::replacingRuntime);
        // The runtime copy is moved, not copied, from the set into place.
        co_await swaps.swapIn(runtimeCopy, live, runtimeAside);
        // A set without a plug-in copy leaves the live plug-in as it is.
        if (present(pluginCopy)) {
            report(onProgress, progress::updatingPlugin);
            co_await swaps.swapIn(pluginCopy, plugin, pluginAside);
        }
    } catch (...) {
        // Moved back out of the set's place, so the set stays whole for another try.
        swaps.undo();
        throw;
    }
    report(onProgress, progress::cleaningUp);
    // After a success the set is removed, so one rollback consumes the backup and
    // hasRuntimeRollback then reports false.
    co_await backup::removeTreeAsync(set);
    co_await backup::removeTreeAsync(staging);
}

QCoro::Task<bool> LocalUpdateService::hasRuntimeRollback() {
    const project::ProjectPaths paths = co_await context_->resolve();
    co_return isCompleteRuntimeSet(runtimeRollbackDir(paths));
}

// ---- launcher ----

QString LocalUpdateService::_runningBundle() const {
    // Without an enclosing bundle, the launcher operations refuse to run.
    const std::optional<QString> bundle = findAppBundle(settings_.executablePath);
    if (!bundle) {
        throw UserError(QStringLiteral("应用不在应用程序包（.app）中运行，无法自动更新。"));
    }
    return *bundle;
}

QCoro::Task<> LocalUpdateService::downloadAndInstallLauncher(QString url, QString sha256,
                                                             ProgressCallback onProgress) {
    // Throws before any path is resolved or staging is touched.
    const QString bundle = _runningBundle();
    const project::ProjectPaths paths = co_await context_->resolve();
    const QString staging = paths.join({QStringLiteral(".update_temp_launcher")});
    co_await resetStaging(staging);
    try {
        co_await _installLauncherFrom(paths, staging, bundle, url, sha256, onProgress);
    } catch (...) {
        // Staging is removed here only on failure. On success, _installLauncherFrom removes it
        // itself before it starts the new process and exits.
        backup::removeTree(staging);
        throw;
    }
}

QCoro::Task<> LocalUpdateService::_installLauncherFrom(project::ProjectPaths paths, QString staging, QString bundle,
                                                       QString url, QString sha256, ProgressCallback onProgress) {
    const QString archive = QDir(staging).filePath(QStringLiteral("launcher_update.zip"));
    const QString content = co_await _downloadAndUnpack(url, sha256, archive, onProgress);
    const std::optional<QString> newBundle = findNewAppBundle(content);
    if (!newBundle) {
        throw UserError(QStringLiteral("更新包中未找到应用文件。"));
    }

    report(onProgress, progress::backingUp);
    // The launcher set folder is created if needed and kept. It holds one copy named after the
    // running bundle; for example, a running X.app is copied to <set>/X.app.
    const QString set = paths.join({QStringLiteral("update_backups"), QStringLiteral("launcher")});
    makeFolder(set);
    const QString bundleName = QFileInfo(bundle).fileName();
    const QString bundleCopy = QDir(set).filePath(bundleName);
    co_await backup::copyTreeAtomicallyAsync(bundle, bundleCopy);

    report(onProgress, progress::replacingApp);
    // The aside is a hidden sibling of the bundle, for example .X.app.previous next to X.app.
    const QString aside = QFileInfo(bundle).absoluteDir().filePath(QLatin1Char('.') + bundleName + QStringLiteral(".previous"));
    FolderSwaps swaps;
    const QString replacement = *newBundle;
    // With a single swap, swapIn's own revert on failure is enough and no undo call is needed.
    co_await swaps.swapIn(replacement, bundle, aside);

    report(onProgress, progress::cleaningUp);
    co_await backup::removeTreeAsync(aside);
    co_await backup::removeTreeAsync(staging);

    report(onProgress, progress::restarting);
    // The bundle's own executable, named like the running one, is preferred. If it is missing, the
    // bundle is opened with open -n, which starts a new instance.
    const QString executable = QDir(bundle).filePath(QStringLiteral("Contents/MacOS/") + executableName(settings_.executablePath));
    const bool started = QFileInfo(executable).isFile()
        ? settings_.startDetached(executable, {})
        : settings_.startDetached(QStringLiteral("open"), {QStringLiteral("-n"), bundle});
    // At this point the new bundle is already in place and the old one deleted; the error only
    // reports that the start failed.
    if (!started) {
        throw UserError(QStringLiteral("无法启动新版本：") + bundle);
    }
    settings_.exitProcess(0);
}

QCoro::Task<> LocalUpdateService::rollbackLauncher(ProgressCallback onProgress) {
    const QString bundle = _runningBundle();
    const project::ProjectPaths paths = co_await context_->resolve();
    const QString set = paths.join({QStringLiteral("update_backups"), QStringLiteral("launcher")});
    const QString copy = QDir(set).filePath(QFileInfo(bundle).fileName());
    // The copy counts only if it holds an executable with the running executable's name.
    if (!QFileInfo(QDir(copy).filePath(QStringLiteral("Contents/MacOS/") + executableName(settings_.executablePath))).isFile()) {
        throw UserError(kNoRollback);
    }
    report(onProgress, progress::replacingApp);
    const QString aside =
        QFileInfo(bundle).absoluteDir().filePath(QLatin1Char('.') + QFileInfo(bundle).fileName() + QStringLiteral(".previous"));
    FolderSwaps swaps;
    co_await swaps.swapIn(copy, bundle, aside);
    report(onProgress, progress::cleaningUp);
    co_await backup::removeTreeAsync(aside);
    // The whole launcher set is removed after the swap, so the rollback can be done once.
    co_await backup::removeTreeAsync(set);
    report(onProgress, progress::restarting);
    // Here the restart always goes through open -n.
    if (!settings_.startDetached(QStringLiteral("open"), {QStringLiteral("-n"), bundle})) {
        throw UserError(QStringLiteral("无法启动应用：") + bundle);
    }
    settings_.exitProcess(0);
}

QCoro::Task<bool> LocalUpdateService::hasLauncherRollback() {
    // When the application does not run from a bundle, the answer is false without an error.
    const std::optional<QString> bundle = findAppBundle(settings_.executablePath);
    if (!bundle) {
        co_return false;
    }
    const project::ProjectPaths paths = co_await context_->resolve();
    const QString copy = paths.join({QStringLiteral("update_backups"), QStringLiteral("launcher"), QFileInfo(*bundle).fileName()});
    co_return QFileInfo(QDir(copy).filePath(QStringLiteral("Contents/MacOS/") + executableName(settings_.executablePath))).isFile();
}

// ---- configuration backups ----

QCoro::Task<backup::BackupEntry> LocalUpdateService::createConfigBackup() {
    const project::ProjectPaths paths = co_await context_->resolve();
    // The current local time is passed to backup::createConfigBackup along with the resolved
    // paths.
    co_return backup::createConfigBackup(paths, QDateTime::currentDateTime());
}

QCoro::Task<QList<backup::BackupEntry>> LocalUpdateService::listConfigBackups() {
    const project::ProjectPaths paths = co_await context_->resolve();
    co_return backup::listConfigBackups(paths);
}

QCoro::Task<config::KeptCopies> LocalUpdateService::restoreConfigBackup(QString path) {
    const project::ProjectPaths paths = co_await context_->resolve();
    // The restore itself runs synchronously before the runtime files are synced.
    backup::restoreConfigBackup(paths, path);
    // openclaw.json follows the restored documents and the installed plug-in.
    co_return co_await configRepository_->syncRuntimeFiles();
}

QCoro::Task<> LocalUpdateService::deleteConfigBackup(QString path) {
    const project::ProjectPaths paths = co_await context_->resolve();
    backup::deleteConfigBackup(paths, path);
}

QCoro::Task<> LocalUpdateService::clearAllBackups() {
    const project::ProjectPaths paths = co_await context_->resolve();
    backup::clearConfigBackups(paths);
}

} // namespace zanthe::updates
