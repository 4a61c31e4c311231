#pragma once

#include "core/config/services/config_repository.h"
#include "core/state/container.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zanthe::ctl {

// What a command gets: the state container (its project context already set up
// from `--root` or discovery) and the words after the command's name.
struct CtlInvocation {
    state::Container* container;
    QStringList arguments;
};

using CommandHandler = std::function<QCoro::Task<int>(CtlInvocation)>;

// Commands register themselves from their own files:
//   const CommandRegistration sync{"sync", "regenerate config/openclaw.json", &runSync};
struct CommandRegistration {
    CommandRegistration(const char* name, const char* summary, CommandHandler handler);
};

// Output, always UTF-8.
void printOut(const QString& line);
void printErr(const QString& line);
// Tells, on standard error, of the documents a save kept aside (nothing when none).
void printKeptCopies(const config::KeptCopies& kept);

// Prints the failure's message on standard error and yields exit code 1.
int reportFailure(const std::exception& error);

} // namespace zanthe::ctl
