// zanthectl: Zanthe's services from the command line, for scripting and support.
//   zanthectl [--root DIR] COMMAND [ARGUMENTS...]

#include "ctl_command.h"

#include "core/errors/user_error.h"
#include "core/project/project_providers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <map>

namespace zanthe::ctl {

namespace {

// A registry entry: the summary shown by printUsage and the handler run.
struct Command {
    QString summary;
    CommandHandler handler;
};

// A function-local static, so registrations made from other files' static initializers find the
// map built whatever order files are initialized in. std::map keeps names sorted for the usage
// text.
std::map<QString, Command>& commands() {
    static std::map<QString, Command> registry;
    return registry;
}

void printUsage() {
    printErr("usage: zanthectl [--root DIR] COMMAND [ARGUMENTS...]");
    for (const auto& [name, command] : commands()) {
        // A width of -10 left-aligns each name in ten columns.
        printErr(QStringLiteral("  %1  %2").arg(name, -10).arg(command.summary));
    }
}

// "--root" is only recognised as the first word. Its value becomes an absolute path against the
// current directory before the project context is overridden.
QCoro::Task<int> run(QStringList words) {
    state::Container container;
    if (!words.isEmpty() && words.front() == "--root") {
        if (words.size() < 2 || words.at(1).trimmed().isEmpty()) {
            printErr(QStringLiteral("--root 需要一个安装目录"));
            co_return 2;
        }
        const QString root = QFileInfo(words.at(1)).absoluteFilePath();
        container.overrideProvider(project::projectContextServiceProvider,
                                   project::ProjectContextService::withRoot(root));
        words = words.mid(2);
    }
    // A missing or unknown command prints usage and exits with 2, the same code as a bad --root.
    if (words.isEmpty() || !commands().contains(words.front())) {
        printUsage();
        co_return 2;
    }
    // Map nodes stay put, so this reference stays valid across the co_await.
    const Command& command = commands().at(words.front());
    try {
        // A named value, not a braced temporary: GCC 12 frees a temporary built inside
        // the co_await expression twice.
        CtlInvocation invocation{&container, words.mid(1)};
        co_return co_await command.handler(std::move(invocation));
    } catch (const std::exception& error) {
        // Any std::exception from the handler becomes exit code 1, with its message on standard
        // error.
        co_return reportFailure(error);
    }
}

QCoro::Task<> runAndQuit(QStringList words) {
    const int exitCode = co_await run(std::move(words));
    // The code passed here is what app.exec() returns in main.
    QCoreApplication::exit(exitCode);
}

} // namespace

CommandRegistration::CommandRegistration(const char* name, const char* summary, CommandHandler handler) {
    // A later registration under the same name replaces the earlier one.
    commands()[QString::fromUtf8(name)] = Command{QString::fromUtf8(summary), std::move(handler)};
}

void printOut(const QString& line) {
    // Flushed at once, so output on stdout and stderr appears in the order written.
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void printErr(const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void printKeptCopies(const config::KeptCopies& kept) {
    if (!kept.isEmpty()) {
        printErr(config::describeKeptCopies(kept));
    }
}

// Exit code 1 keeps failures apart from the usage errors that return 2.
int reportFailure(const std::exception& error) {
    printErr(describeError(error));
    return 1;
}

} // namespace zanthe::ctl

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Drops the program name, leaving the optional --root pair, the command and its arguments.
    const QStringList words = QCoreApplication::arguments().mid(1);
    // Not awaited: the command ends the event loop with its exit code.
    QTimer::singleShot(0, &app, [words] { zanthe::ctl::runAndQuit(words); });
    return app.exec();
}
