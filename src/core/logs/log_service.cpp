#include "core/logs/log_service.h"

#include "core/errors/user_error.h"
#include "core/logs/log_lines.h"
#include "core/logs/log_tail.h"
#include "core/platform/desktop_launcher.h"
#include "core/platform/process_runner.h"
#include "core/project/project_providers.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSysInfo>

#include <qcoro/qcorotimer.h>

namespace zanthe::logs {

namespace {

// Lines read from the log's end when looking for the last errors.
constexpr int kErrorScanLines = 5000;
// Export works in slices of this size and lets the event loop run between them.
constexpr qint64 kExportSlice = 1024 * 1024;

QString operatingSystem() {
    return QStringLiteral("%1 (%2, %3)")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion(),
             QSysInfo::currentCpuArchitecture());
}

} // namespace

LocalLogService::LocalLogService(std::shared_ptr<project::ProjectContextService> context)
    : context_(std::move(context)) {}

QCoro::Task<QString> LocalLogService::logPath() {
    const project::ProjectPaths paths = co_await context_->resolve();
    co_return paths.openClawLog();
}

QCoro::Task<QStringList> LocalLogService::knownSecrets() {
    const project::ProjectPaths paths = co_await context_->resolve();
    QStringList secrets;
    for (const QString& document : {paths.modelConfig(), paths.telegramConfig(), paths.weixinConfig(),
                                    paths.feishuConfig(), paths.openClawJson5()}) {
        try {
            secrets << secretValuesIn(json::readJsonValue(document));
        } catch (const std::exception&) {
            // An unreadable document holds nothing to mask that the shapes would miss.
        }
    }
    co_return secrets;
}

QCoro::Task<SupportFacts> LocalLogService::collectSupportFacts(QString runtimeVersion, QString runtimeStatus,
                                                               std::optional<QString> nodeExecutable) {
    SupportFacts facts;
    facts.zantheVersion = QStringLiteral(ZANTHE_VERSION);
    facts.runtimeVersion = runtimeVersion;
    facts.runtimeStatus = runtimeStatus;
    facts.operatingSystem = operatingSystem();
    if (nodeExecutable) {
        platform::ProcessOptions options;
        options.timeout = std::chrono::seconds(3);
        const QStringList arguments{QStringLiteral("--version")};
        const platform::ProcessResult result = co_await platform::runProcess(*nodeExecutable, arguments, options);
        facts.nodeVersion = result.succeeded() ? result.stdoutText().trimmed() : QString();
    }
    const QString path = co_await logPath();
    QStringList errors = errorLines(readLogTail(path, kErrorScanLines).lines);
    if (errors.size() > kReportErrorLines) {
        errors = errors.mid(errors.size() - kReportErrorLines);
    }
    facts.errorLines = errors;
    facts.knownSecrets = co_await knownSecrets();
    co_return facts;
}

QCoro::Task<> LocalLogService::exportLog(QString destination) {
    const QString path = co_await logPath();
    const QStringList secrets = co_await knownSecrets();
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        throw UserError(QStringLiteral("还没有日志可以导出"));
    }
    QSaveFile target(destination);
    if (!target.open(QIODevice::WriteOnly)) {
        throw UserError(QStringLiteral("无法写入 ") + destination);
    }
    // Line by line, in slices, so a large log neither fills the memory nor stops
    // the window; the escapes go as they would on screen.
    QByteArray carry;
    while (!source.atEnd()) {
        QByteArray slice = carry + source.read(kExportSlice);
        const qsizetype end = source.atEnd() ? slice.size() : slice.lastIndexOf('\n') + 1;
        carry = slice.mid(end);
        slice.truncate(end);
        QString text;
        for (const QString& line : splitLogLines(slice)) {
            text += maskSecrets(stripTerminalEscapes(line), secrets);
            text += QLatin1Char('\n');
        }
        if (target.write(text.toUtf8()) < 0) {
            throw UserError(QStringLiteral("导出日志失败：") + target.errorString());
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    if (!target.commit()) {
        throw UserError(QStringLiteral("导出日志失败：") + target.errorString());
    }
}

QCoro::Task<> LocalLogService::openLogFolder() {
    const project::ProjectPaths paths = co_await context_->resolve();
    if (!QDir().mkpath(paths.logsDir())) {
        throw UserError(QStringLiteral("无法创建日志目录 ") + paths.logsDir());
    }
    co_await platform::openUrl(paths.logsDir());
}

const state::Provider<LogService> logServiceProvider{
    {"logServiceProvider"},
    [](state::Container& container) -> std::shared_ptr<LogService> {
        return std::make_shared<LocalLogService>(container.instance(project::projectContextServiceProvider));
    },
};

} // namespace zanthe::logs
