#pragma once

#include "core/json/json_document.h"

#include <QString>
#include <QStringList>

namespace zanthe::logs {

// What a help request needs to know, gathered by LogService::collectSupportFacts.
struct SupportFacts {
    QString zantheVersion;
    QString runtimeVersion;
    QString nodeVersion;
    QString operatingSystem;
    QString runtimeStatus;
    // The last error lines of the log, escapes stripped.
    QStringList errorLines;
    // Secret values from the configuration, masked wherever they occur.
    QStringList knownSecrets;
};

// The short plain-text report "复制关键信息" copies. Keys and tokens are masked.
QString buildSupportReport(const SupportFacts& facts);

// The string values of fields named like a secret (key, token, secret, password)
// anywhere in a JSON document.
QStringList secretValuesIn(const json::Json& document);

} // namespace zanthe::logs
