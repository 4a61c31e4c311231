/*
 * Builds the plain-text help report from the gathered facts, and finds secret values in a JSON
 * configuration so the report can mask them. buildSupportReport writes five labelled facts, with
 * blanks shown as 未知, then the error lines, and passes the joined text to maskSecrets together
 * with facts.knownSecrets, which secretValuesIn can supply.
 */
#include "core/logs/support_report.h"

#include "core/logs/log_lines.h"

#include <QRegularExpression>

namespace zanthe::logs {

namespace {

QString orUnknown(const QString& value) { return value.trimmed().isEmpty() ? QStringLiteral("未知") : value.trimmed(); }

// A string is collected only when the nearest object field above it has a matching name. The match
// is a case-insensitive substring, so "monkey" also counts. Array items inherit their field's
// flag, while a nested object decides afresh for each name.
void collectSecrets(const json::Json& value, bool secretField, QStringList& found) {
    static const QRegularExpression secretName(QStringLiteral("key|token|secret|password|passwd"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (value.is_string()) {
        if (secretField) {
            found << QString::fromStdString(value.get<std::string>());
        }
    } else if (value.is_object()) {
        for (const auto& [name, item] : value.items()) {
            collectSecrets(item, secretName.match(QString::fromStdString(name)).hasMatch(), found);
        }
    } else if (value.is_array()) {
        for (const auto& item : value) {
            collectSecrets(item, secretField, found);
        }
    }
}

} // namespace

QString buildSupportReport(const SupportFacts& facts) {
    QStringList lines{
        QStringLiteral("Zanthe 版本：") + orUnknown(facts.zantheVersion),
        QStringLiteral("OpenClaw 版本：") + orUnknown(facts.runtimeVersion),
        QStringLiteral("Node 版本：") + orUnknown(facts.nodeVersion),
        QStringLiteral("操作系统：") + orUnknown(facts.operatingSystem),
        QStringLiteral("运行状态：") + orUnknown(facts.runtimeStatus),
    };
    if (facts.errorLines.isEmpty()) {
        lines << QStringLiteral("最近错误：无");
    } else {
        lines << QStringLiteral("最近错误：");
        lines << facts.errorLines;
    }
    return maskSecrets(lines.join(QLatin1Char('\n')), facts.knownSecrets);
}

QStringList secretValuesIn(const json::Json& document) {
    QStringList found;
    collectSecrets(document, false, found);
    // Blank values such as "token": "" are left out of the result.
    found.removeAll(QString());
    return found;
}

} // namespace zanthe::logs
