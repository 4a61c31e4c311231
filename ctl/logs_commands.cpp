// The runtime log from the command line:
//   zanthectl logs [--errors] [--follow] [-n N]
// prints the last N lines (200 by default) of logs/openclaw.log without colour
// escapes; --errors keeps the error lines with their stack traces; --follow goes on
// printing lines as they are written until interrupted.

#include "ctl_command.h"

#include "core/logs/log_follower.h"
#include "core/logs/log_lines.h"
#include "core/logs/log_service.h"
#include "core/logs/log_tail.h"

#include <qcoro/qcorosignal.h>

namespace zanthe::ctl {

namespace {

constexpr int kDefaultLines = 200;
// With --errors, how many lines back the errors are looked for.
constexpr int kErrorScanLines = 5000;

struct LogsOptions {
    bool errorsOnly = false;
    bool follow = false;
    int lines = kDefaultLines;
};

std::optional<LogsOptions> parseOptions(const QStringList& arguments) {
    LogsOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        if (word == QLatin1String("--errors")) {
            options.errorsOnly = true;
        } else if (word == QLatin1String("--follow") || word == QLatin1String("-f")) {
            options.follow = true;
        } else if (word == QLatin1String("-n") && i + 1 < arguments.size()) {
            bool ok = false;
            options.lines = arguments.at(++i).toInt(&ok);
            if (!ok || options.lines < 0) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return options;
}

void printLines(const QStringList& lines) {
    for (const QString& line : lines) {
        printOut(line);
    }
}

QCoro::Task<int> showLogs(CtlInvocation invocation) {
    const std::optional<LogsOptions> options = parseOptions(invocation.arguments);
    if (!options) {
        printErr(QStringLiteral("usage: zanthectl logs [--errors] [--follow] [-n N]"));
        co_return 2;
    }
    const QString path = co_await invocation.container->read(logs::logServiceProvider).logPath();

    logs::ErrorLineFilter filter;
    auto printLast = [&](const QStringList& rawLines) {
        const QStringList lines = options->errorsOnly ? filter.feed(rawLines) : logs::displayLines(rawLines);
        printLines(lines.mid(std::max<qsizetype>(0, lines.size() - options->lines)));
    };
    const int scan = options->errorsOnly ? std::max(kErrorScanLines, options->lines) : options->lines;
    if (!options->follow) {
        printLast(logs::readLogTail(path, scan).lines);
        co_return 0;
    }
    // The follower reports the tail first, then what is written, until the process
    // is interrupted.
    logs::LogFollower follower(path, scan);
    QObject::connect(&follower, &logs::LogFollower::restarted, [&](const QStringList& raw) {
        filter.reset();
        printLast(raw);
    });
    QObject::connect(&follower, &logs::LogFollower::appended, [&](const QStringList& raw) { printLast(raw); });
    follower.start();
    co_await qCoro(&follower, &QObject::destroyed);
    co_return 0;
}

const CommandRegistration logsCommand{"logs", "[--errors] [--follow] [-n N]: print the runtime log", &showLogs};

} // namespace

} // namespace zanthe::ctl
