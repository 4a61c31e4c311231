/*
 * Manages the runtime's chat plug-in inside the project folder: it reports status from files on
 * disk, installs the plug-in, and switches it on or off through the configuration repository.
 * Installing runs the runtime's command line under the portable Node. It tries the package name
 * first, then a tarball fetched with the portable npm, then an `update`. The plug-in's manifest
 * file, not any exit code, decides success. After install, host links are made, the plug-in is
 * enabled, and the runtime files are synced, in that order. Each public call resolves the project
 * paths first.
 */
#include "core/channels/services/local_wechat_plugin_service.h"

#include "core/config/services/config_repository.h"
#include "core/errors/user_error.h"
#include "core/json/json_document.h"
#include "core/runtime/services/plugin_host_links.h"
#include "core/runtime/services/runtime_process_environment.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVersionNumber>

namespace zanthe::channels {

namespace {

// Names the plug-in's folders under config/state and is the id that `plugins enable` and `plugins
// update` take; the package name below is what `plugins install` and npm fetch.
const QString kPluginId = QStringLiteral("openclaw-weixin");
const QString kPluginPackage = QStringLiteral("@tencent-weixin/openclaw-weixin");

// The plug-in's manifest. Its existence is the only test of "installed" used in this file, because
// the runtime's exit codes are not trusted for that.
QString markerFile(const project::ProjectPaths& paths) {
    return paths.join({"config", "state", "extensions", kPluginId, "openclaw.plugin.json"});
}

// The plug-in's account index; a non-empty JSON array here counts as connected.
QString accountIndex(const project::ProjectPaths& paths) {
    return paths.join({"config", "state", kPluginId, "accounts.json"});
}

// "x.y.z" of a release; none for a pre-release or anything else.
std::optional<QVersionNumber> releaseVersion(const QString& text) {
    // Allows surrounding whitespace and a leading "v", and needs exactly three numeric parts, so
    // "1.2.3-beta" and "1.2" both give none. It is static, so it is compiled once.
    static const QRegularExpression pattern(QStringLiteral("^\\s*v?(\\d+)\\.(\\d+)\\.(\\d+)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return QVersionNumber(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

} // namespace

std::optional<QString> LocalWechatPluginService::pickCompatiblePluginVersion(const json::Json& published,
                                                                             const QString& hostVersion) {
    // The runtime compares its own version without a pre-release suffix.
    const std::optional<QVersionNumber> host = releaseVersion(hostVersion.section(QLatin1Char('-'), 0, 0));
    // A host of "1.4.0-rc.1" is cut at its first '-' to "1.4.0". A host that still does not parse
    // gives none, and the caller then installs the latest version.
    if (!host) {
        return std::nullopt;
    }
    // A single object is wrapped in a one-element array so both shapes share the loop; any other
    // JSON gives none.
    const json::Json entries = published.is_object() ? json::Json::array({published}) : published;
    if (!entries.is_array()) {
        return std::nullopt;
    }
    std::optional<QVersionNumber> best;
    for (const json::Json& entry : entries) {
        // Entries without a string version, and pre-release versions, are skipped, not treated as
        // errors.
        if (!entry.is_object() || !entry.contains("version") || !entry["version"].is_string()) {
            continue;
        }
        const std::optional<QVersionNumber> version = releaseVersion(QString::fromStdString(entry["version"].get<std::string>()));
        if (!version) {
            continue;
        }
        // This dotted name is looked up as one literal key of the entry, not as a nested path.
        const char* floorKey = "openclaw.install.minHostVersion";
        // An entry without a floor fits any host. A floor that is not a string, or not of the form
        // ">=x.y.z", drops the entry. For example, ">= 1.3.0" parses because the regex allows the
        // leading space, while ">=1.5.0" drops the entry for host 1.4.0.
        if (entry.contains(floorKey)) {
            if (!entry[floorKey].is_string()) {
                continue;
            }
            const QString floor = QString::fromStdString(entry[floorKey].get<std::string>()).trimmed();
            const std::optional<QVersionNumber> minimum =
                floor.startsWith(QStringLiteral(">=")) ? releaseVersion(floor.mid(2)) : std::nullopt;
            if (!minimum || *host < *minimum) {
                continue;
            }
        }
        // Keeps the highest fitting version: if 0.2.0 and 0.3.1 both fit, the result is "0.3.1".
        if (!best || *best < *version) {
            best = version;
        }
    }
    return best ? std::optional<QString>(best->toString()) : std::nullopt;
}

LocalWechatPluginService::LocalWechatPluginService(std::shared_ptr<project::ProjectContextService> projectContext,
                                                   std::shared_ptr<config::ConfigRepository> configRepository,
                                                   WechatLoginSettings loginSettings)
    : projectContext_(std::move(projectContext)), configRepository_(std::move(configRepository)),
      loginSettings_(std::move(loginSettings)) {}

// Closes the login event channel in the destructor body, before any member is destroyed.
LocalWechatPluginService::~LocalWechatPluginService() {
    events_.close();
}

bool LocalWechatPluginService::_isInstalled(const project::ProjectPaths& paths) {
    return QFileInfo(markerFile(paths)).isFile();
}

// Counts as enabled only when the file holds an object whose "enabled" is boolean true. A missing,
// unreadable or malformed file counts as disabled.
bool LocalWechatPluginService::_isEnabled(const project::ProjectPaths& paths) {
    try {
        const json::Json document = json::readJsonValue(paths.weixinConfig());
        return document.is_object() && document.contains("enabled") && document["enabled"].is_boolean() &&
               document["enabled"].get<bool>();
    } catch (const std::exception&) {
        return false;
    }
}

bool LocalWechatPluginService::_hasConnectedAccounts(const project::ProjectPaths& paths) {
    try {
        const json::Json document = json::readJsonValue(accountIndex(paths));
        return document.is_array() && !document.empty();
    } catch (const std::exception&) {
        return false;
    }
}

// Checks both the Node executable and the entry script, so the user gets this message rather than
// a process start failure.
void LocalWechatPluginService::_assertNodeReady(const project::ProjectPaths& paths) {
    if (!paths.nodeExecutable() || !QFileInfo(paths.openClawEntry()).isFile()) {
        throw UserError(QStringLiteral("未找到项目自带的 Node 运行环境，暂时无法安装微信插件。"));
    }
}

// Collects the outputs in this order: the result's stderr, its stdout, then the fallback's stderr
// and stdout. Each is trimmed and blanks are dropped. An update with empty output plus an install
// whose stderr says "E404" gives "E404".
QString LocalWechatPluginService::_formatProcessError(const platform::ProcessResult& result,
                                                      const std::optional<platform::ProcessResult>& fallback) {
    QStringList candidates{result.stderrText(), result.stdoutText()};
    if (fallback) {
        candidates << fallback->stderrText() << fallback->stdoutText();
    }
    QStringList texts;
    for (const QString& candidate : candidates) {
        if (!candidate.trimmed().isEmpty()) {
            texts << candidate.trimmed();
        }
    }
    return texts.isEmpty() ? QStringLiteral("刷新状态") : texts.join(QLatin1Char('\n'));
}

QCoro::Task<platform::ProcessResult> LocalWechatPluginService::_runOpenClaw(project::ProjectPaths paths,
                                                                          QStringList arguments, bool throwOnError) {
    // The links are made before every run, and the environment is rebuilt each call.
    co_await runtime::ensurePortablePluginHostLinks(paths);
    _assertNodeReady(paths);
    platform::ProcessOptions options;
    options.workingDirectory = paths.root();
    options.environment = co_await runtime::buildRuntimeProcessEnvironment(paths);
    QStringList fullArguments;
    fullArguments << paths.openClawEntry() << arguments;
    platform::ProcessResult result = co_await platform::runProcess(*paths.nodeExecutable(), fullArguments, options);
    // A process that never started throws even when `throwOnError` is false, so callers only ever
    // see results from processes that ran.
    if (!result.started) {
        throw UserError(QStringLiteral("无法运行 Node：%1").arg(result.errorText));
    }
    if (throwOnError && result.exitCode != 0) {
        throw UserError(_formatProcessError(result));
    }
    co_return result;
}

// Throws the command's output on a non-zero exit, because `throwOnError` is true.
QCoro::Task<> LocalWechatPluginService::_enablePlugin(project::ProjectPaths paths) {
    QStringList arguments;
    arguments << QStringLiteral("plugins") << QStringLiteral("enable") << kPluginId;
    co_await _runOpenClaw(paths, arguments, true);
}

// Ensures links before reading, then runs three independent file checks, none of which throws.
QCoro::Task<WechatPluginStatus> LocalWechatPluginService::detectStatus() {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    co_await runtime::ensurePortablePluginHostLinks(paths);
    WechatPluginStatus status;
    status.installed = _isInstalled(paths);
    status.enabled = _isEnabled(paths);
    status.connected = _hasConnectedAccounts(paths);
    co_return status;
}

QCoro::Task<std::optional<QString>> LocalWechatPluginService::_packWithNpm(project::ProjectPaths paths, QString folder) {
    const QString node = *paths.nodeExecutable();
    // For Node at <dir>/bin/node this resolves to <dir>/lib/node_modules/npm/bin/npm-cli.js;
    // without that file, npm is not used at all.
    const QString npmCli = QFileInfo(node).absoluteDir().filePath(QStringLiteral("../lib/node_modules/npm/bin/npm-cli.js"));
    if (!QFileInfo(npmCli).isFile()) {
        co_return std::nullopt;
    }
    platform::ProcessOptions options;
    options.workingDirectory = folder;
    options.environment = co_await runtime::buildRuntimeProcessEnvironment(paths);
    // The newest version this runtime accepts; the latest when the registry's list
    // cannot be read (the runtime's install then says what is wrong with it).
    QString requested = kPluginPackage;
    QStringList viewArguments;
    // The "@>=0.0.0" range makes npm list every published version, each with its version and
    // runtime floor.
    viewArguments << npmCli << QStringLiteral("view") << kPluginPackage + QStringLiteral("@>=0.0.0")
                  << QStringLiteral("version") << QStringLiteral("openclaw.install.minHostVersion")
                  << QStringLiteral("--json");
    const platform::ProcessResult view = co_await platform::runProcess(node, viewArguments, options);
    // A failed view, an unreadable runtime version or bad JSON leaves `requested` as the bare
    // package name, which means the latest version.
    if (view.started && view.exitCode == 0) {
        try {
            const QString hostVersion = co_await runtime::readOpenClawVersion(paths.openClawPackageJson());
            if (const auto version = pickCompatiblePluginVersion(json::parseJson(view.stdoutText().toUtf8()), hostVersion)) {
                requested += QLatin1Char('@') + *version;
            }
        } catch (const std::exception&) {
            // Unreadable: the latest.
        }
    }
    QStringList arguments;
    // `npm pack` writes the tarball into `folder` and prints its file name as the last stdout
    // line.
    arguments << npmCli << QStringLiteral("pack") << requested << QStringLiteral("--pack-destination") << folder;
    const platform::ProcessResult result = co_await platform::runProcess(node, arguments, options);
    if (!result.started || result.exitCode != 0) {
        co_return std::nullopt;
    }
    const QStringList lines = result.stdoutText().trimmed().split(QLatin1Char('\n'));
    const QString packed = QDir(folder).filePath(lines.isEmpty() ? QString() : lines.last().trimmed());
    // The path is accepted only if it names an existing .tgz inside `folder`; empty output yields
    // the folder path itself, which fails the isFile test.
    if (!QFileInfo(packed).isFile() || !packed.endsWith(QStringLiteral(".tgz"))) {
        co_return std::nullopt;
    }
    co_return packed;
}

QCoro::Task<config::KeptCopies> LocalWechatPluginService::installPlugin(std::function<void(const QString&)> progress) {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    // Checked before any progress message, so nothing is announced when Node is missing.
    _assertNodeReady(paths);
    auto say = [&progress](const QString& text) {
        if (progress) {
            progress(text);
        }
    };
    say(QStringLiteral("正在通过 OpenClaw 安装微信插件..."));
    QStringList installArguments;
    installArguments << QStringLiteral("plugins") << QStringLiteral("install") << kPluginPackage;
    // `throwOnError` is false so that the marker file, not the exit code, judges the outcome.
    platform::ProcessResult install = co_await _runOpenClaw(paths, installArguments, false);
    // A failed command counts as success when the plug-in is there afterwards (for
    // example one that was installed already).
    if (install.exitCode != 0 && !_isInstalled(paths)) {
        // The runtime asks its own plug-in index first and gives up when that host is
        // out of reach, while the npm registry may answer: fetch the package with the
        // portable npm and install the file.
        say(QStringLiteral("插件索引无法访问，正在改用 npm 下载微信插件..."));
        // The temporary folder, and the tarball in it, are deleted when this block ends, which is
        // after the file install has finished.
        QTemporaryDir folder;
        if (const std::optional<QString> packed = co_await _packWithNpm(paths, folder.path())) {
            say(QStringLiteral("已用 npm 下载微信插件，正在安装..."));
            QStringList fileArguments;
            fileArguments << QStringLiteral("plugins") << QStringLiteral("install") << *packed;
            const platform::ProcessResult fromFile = co_await _runOpenClaw(paths, fileArguments, false);
            // `fromFile` replaces `install` only on success, so if the update also fails, the
            // error still carries the first install's output.
            if (fromFile.exitCode == 0 || _isInstalled(paths)) {
                install = fromFile;
            }
        }
    }
    if (install.exitCode != 0 && !_isInstalled(paths)) {
        QStringList updateArguments;
        updateArguments << QStringLiteral("plugins") << QStringLiteral("update") << kPluginId;
        const platform::ProcessResult update = co_await _runOpenClaw(paths, updateArguments, false);
        // The runtime's update exits 0 when it has nothing to update ("No install
        // record"), so only the marker file tells whether the plug-in is there.
        if (!_isInstalled(paths)) {
            // Reports the update's output first, then the install's.
            throw UserError(_formatProcessError(update, install));
        }
    }
    // The plug-in folder exists now, so its link to the runtime can be made.
    co_await runtime::ensurePortablePluginHostLinks(paths);
    // Enable runs after the links exist and throws on a non-zero exit.
    co_await _enablePlugin(paths);
    // The runtime's enable exits 0 whatever happened: the marker decides.
    if (!_isInstalled(paths)) {
        throw UserError(QStringLiteral("微信插件安装后未找到插件文件，请重试。"));
    }
    // Only now may the configuration name the plug-in's channel.
    co_return co_await configRepository_->syncRuntimeFiles();
}

// Changes only the enabled flag of the stored configuration and returns whatever copies the save
// kept aside.
QCoro::Task<config::KeptCopies> LocalWechatPluginService::setEnabled(bool enabled) {
    const config::WeixinConfig current = co_await configRepository_->loadWeixinConfig();
    co_return co_await configRepository_->saveWeixinConfig(current.withEnabled(enabled));
}

} // namespace zanthe::channels
