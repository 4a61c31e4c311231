// Telegram commands over the same services as the pages:
//   zanthectl pairing list                 one request a line: code, id, createdAt, meta (tab-separated)
//   zanthectl pairing approve|reject CODE
//   zanthectl telegram save --token TOKEN|- --admin ID   (- reads the token from standard input)
//   zanthectl telegram clear|enable|disable

#include "ctl_command.h"

#include "core/channels/providers/telegram_pairing_providers.h"
#include "core/channels/services/telegram_channel.h"
#include "core/config/providers/config_providers.h"

#include <QTextStream>

#include <cstdio>

namespace zanthe::ctl {

namespace {

// Exit code for a malformed command line, kept apart from the 1 that reportOutcome returns when
// the channel service refuses.
constexpr int usageExit = 2;

// Prints the given usage text on standard error and returns the usage exit code, so a handler can
// co_return its result directly; the text may hold several lines separated by newlines.
int usage(const char* lines) {
    printErr(QString::fromUtf8(lines));
    return usageExit;
}

// Dispatches on the exact word count: list takes no argument, while approve and reject take
// exactly one code. Any other shape, including extra words, falls through to the usage text.
QCoro::Task<int> runPairing(CtlInvocation invocation) {
    const QStringList& words = invocation.arguments;
    auto& service = invocation.container->read(channels::telegramPairingServiceProvider);
    if (words.size() == 1 && words.front() == "list") {
        // Requests are printed in the order listRequests returns them; with no requests nothing is
        // printed and the exit code is still 0.
        const channels::PairingRequests requests = co_await service.listRequests();
        for (const channels::PairingRequest& request : requests) {
            printOut(QStringList{request.code, request.id, request.createdAt, request.meta}.join(QLatin1Char('\t')));
        }
        co_return 0;
    }
    if (words.size() == 2 && words.front() == "approve") {
        // The code goes to the service as given. The confirmation and exit 0 are reached only when
        // the awaited call returns without throwing.
        co_await service.approve(words.at(1));
        printOut(QStringLiteral("已批准当前配对。"));
        co_return 0;
    }
    if (words.size() == 2 && words.front() == "reject") {
        co_await service.reject(words.at(1));
        printOut(QStringLiteral("已拒绝当前配对。"));
        co_return 0;
    }
    co_return usage("usage: zanthectl pairing list\n       zanthectl pairing approve|reject CODE");
}

// QTextStream::readLine drops the line ending, so a token piped with a trailing newline arrives
// without it; only the first line is read.
QString readTokenFromStdin() {
    QTextStream in(stdin);
    return in.readLine();
}

// A done outcome prints its message on standard output and exits 0. A refusal prints its message
// on standard error and exits 1.
int reportOutcome(const Outcome& outcome) {
    if (outcome.done) {
        printOut(outcome.message);
        return 0;
    }
    printErr(outcome.message);
    return 1;
}

QCoro::Task<int> runTelegram(CtlInvocation invocation) {
    const char* usageText = "usage: zanthectl telegram save --token TOKEN|- --admin ID\n"
                            "       zanthectl telegram clear|enable|disable";
    const QStringList& words = invocation.arguments;
    // The same repository is handed to every channel helper below.
    auto repository = invocation.container->instance(config::configRepositoryProvider);
    if (words.size() == 1 && words.front() == "clear") {
        co_return reportOutcome(co_await channels::clearTelegramChannel(repository));
    }
    if (words.size() == 1 && (words.front() == "enable" || words.front() == "disable")) {
        // The current configuration is loaded first because switchTelegramChannel works from it.
        const config::TelegramConfig current = co_await repository->loadTelegramConfig();
        const bool enable = words.front() == "enable";
        const Outcome outcome = co_await channels::switchTelegramChannel(repository, current, enable);
        if (outcome.done) {
            printOut(enable ? QStringLiteral("Telegram 已启用。") : QStringLiteral("Telegram 已停用。"));
            if (!outcome.message.isEmpty()) {
                printErr(outcome.message);  // a document kept aside
            }
            co_return 0;
        }
        co_return reportOutcome(outcome);
    }
    // Needs exactly five words: save plus two option and value pairs, in either order. For `save
    // --admin 42 --token -`, admin becomes 42 on the first pass and token becomes "-" on the
    // second, so the token is then read from standard input.
    if (words.size() == 5 && words.front() == "save") {
        std::optional<QString> token;
        std::optional<QString> admin;
        for (int i = 1; i + 1 < words.size(); i += 2) {
            // Only --token selects the token; any other word selects admin, and the check below
            // then rejects a name that is neither option, as well as a repeat. For example,
            // `--token a --token b` finds token already set on the second pass and prints the
            // usage text.
            std::optional<QString>& target = words.at(i) == "--token" ? token : admin;
            if ((words.at(i) != "--token" && words.at(i) != "--admin") || target) {
                co_return usage(usageText);
            }
            target = words.at(i + 1);
        }
        if (!token || !admin) {
            co_return usage(usageText);
        }
        if (*token == "-") {
            token = readTokenFromStdin();
        }
        const config::TelegramConfig current = co_await repository->loadTelegramConfig();
        // The new configuration keeps the current enabled flag, so saving a token and an admin
        // neither enables nor disables the channel.
        const config::TelegramConfig next(*token, *admin, current.enabled());
        co_return reportOutcome(co_await channels::saveTelegramChannel(repository, next));
    }
    co_return usage(usageText);
}

const CommandRegistration pairingCommand{"pairing", "list, approve or reject Telegram pairing requests", &runPairing};
const CommandRegistration telegramCommand{"telegram", "save, clear or switch the Telegram channel", &runTelegram};

} // namespace

} // namespace zanthe::ctl
