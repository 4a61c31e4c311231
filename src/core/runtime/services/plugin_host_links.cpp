#include "core/runtime/services/plugin_host_links.h"

#include "core/errors/user_error.h"
#include "core/platform/process_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zanthe::runtime {

namespace {

// config/state/extensions/openclaw-weixin/node_modules/openclaw -> openclaw/, made
// with `ln -s` when the plug-in and the runtime are both there. The link is
// relative, so that it survives a copy or a move of the installation; a link left
// pointing elsewhere (an older place of the installation, another installation)
// is replaced. A failure that leaves no link throws UserError with ln's output, or
// "plugin host link creation failed" when it printed nothing.
QCoro::Task<> ensureWeixinPluginHostLink(project::ProjectPaths paths) {
    // Absolute, so that neither the link nor its target depends on the working folder.
    const project::ProjectPaths absolute(QFileInfo(paths.root()).absoluteFilePath());
    const QString pluginDir = absolute.join({"config", "state", "extensions", "openclaw-weixin"});
    if (!QFileInfo(pluginDir).isDir() || !QFileInfo(absolute.openClawDir()).isDir()) {
        co_return;
    }
    const QString modulesDir = QDir(pluginDir).filePath(QStringLiteral("node_modules"));
    if (!QDir().mkpath(modulesDir)) {
        throw FileSystemError(QStringLiteral("无法创建文件夹 %1").arg(modulesDir));
    }
    const QString linkPath = QDir(modulesDir).filePath(QStringLiteral("openclaw"));
    const QFileInfo link(linkPath);
    const QString runtimeDir = QFileInfo(absolute.openClawDir()).canonicalFilePath();
    if (link.exists() && (!link.isSymLink() || link.canonicalFilePath() == runtimeDir)) {
        co_return;  // ours, or something that is not a link: left alone
    }
    if (link.isSymLink() && !QFile::remove(linkPath)) {
        throw FileSystemError(QStringLiteral("无法替换链接 %1").arg(linkPath));
    }

    QStringList arguments;
    arguments << QStringLiteral("-s") << QDir(modulesDir).relativeFilePath(absolute.openClawDir()) << linkPath;
    platform::ProcessOptions options;
    options.workingDirectory = absolute.root();
    const platform::ProcessResult result = co_await platform::runProcess(QStringLiteral("ln"), arguments, options);
    if (result.succeeded() || QFileInfo(linkPath).isSymLink()) {
        co_return;
    }
    QStringList output;
    for (const QString& text : {result.stderrText().trimmed(), result.stdoutText().trimmed(), result.errorText.trimmed()}) {
        if (!text.isEmpty()) {
            output << text;
        }
    }
    throw UserError(output.isEmpty() ? QStringLiteral("plugin host link creation failed") : output.join('\n'));
}

} // namespace

QCoro::Task<> ensurePortablePluginHostLinks(project::ProjectPaths paths) {
    co_await ensureWeixinPluginHostLink(std::move(paths));
}

} // namespace zanthe::runtime
