#include "core/logs/log_lines.h"
#include "core/logs/support_report.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace zanthe::logs;

namespace {

const QString kRed = QStringLiteral("\x1B[31m");
const QString kReset = QStringLiteral("\x1B[39m");
const QString kGray = QStringLiteral("\x1B[90m");
const QString kCyan = QStringLiteral("\x1B[36m");

// A line as the runtime's "pretty" console style writes it.
QString pretty(const QString& colour, const QString& message) {
    return kGray + QStringLiteral("12:00:01") + kReset + QStringLiteral(" \x1B[35m[gateway]\x1B[39m ") + colour +
           message + kReset;
}

} // namespace

TEST(LogLines, StripsColourTitleAndCursorSequences) {
    EXPECT_EQ(stripTerminalEscapes(pretty(kCyan, QStringLiteral("ready"))), QStringLiteral("12:00:01 [gateway] ready"));
    EXPECT_EQ(stripTerminalEscapes(QStringLiteral("\x1B]0;title\x07" "a\x1B[2Kb\x1B[1;31mc\x1B[0m")), QStringLiteral("abc"));
    // A sequence cut off at the end of the line leaves nothing behind.
    EXPECT_EQ(stripTerminalEscapes(QStringLiteral("end\x1B[3")), QStringLiteral("end"));
    EXPECT_EQ(stripTerminalEscapes(QStringLiteral("中文 plain")), QStringLiteral("中文 plain"));
}

TEST(LogLines, RecognisesErrorLinesByColourAndByText) {
    struct Case {
        QString line;
        bool error;
    };
    const QList<Case> cases{
        {pretty(kRed, QStringLiteral("model call failed")), true},
        {pretty(QStringLiteral("\x1B[1;91m"), QStringLiteral("fatal thing")), true},
        {pretty(kCyan, QStringLiteral("listening")), false},
        {pretty(QStringLiteral("\x1B[33m"), QStringLiteral("slow answer")), false},
        {QStringLiteral("Error: Gateway failed to start: port 18789 in use"), true},
        {QStringLiteral("SecretRefResolutionError: OPENAI_API_KEY is not set"), true},
        {QStringLiteral("TypeError: Cannot read properties of undefined"), true},
        {QStringLiteral("Error [ERR_MODULE_NOT_FOUND]: Cannot find package"), true},
        {QStringLiteral("2026-01-01 ERROR something broke"), true},
        {QStringLiteral("npm ERR! code E404"), true},
        {QStringLiteral("[error] boom"), true},
        {QStringLiteral(R"({"time":"x","level":"fatal","message":"dead"})"), true},
        {QStringLiteral(R"({"time":"x","level":"info","message":"error: not really"})"), false},
        {QStringLiteral("Unhandled promise rejection: nope"), true},
        {QStringLiteral("0 errors, 2 warnings"), false},
        {QStringLiteral("an error page was served"), false},
        {QStringLiteral("retrying after errors"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isErrorLine(c.line), c.error) << c.line.toStdString();
    }
}

TEST(LogLines, ErrorViewKeepsStackTracesAcrossBatches) {
    const QStringList lines{
        pretty(kCyan, QStringLiteral("starting...")),
        QStringLiteral("TypeError: x is undefined"),
        QStringLiteral("    at run (file.js:1:2)"),
        QStringLiteral("    at main (file.js:3:4)"),
        pretty(kCyan, QStringLiteral("still going")),
        QStringLiteral("    indented but not after an error"),
    };
    EXPECT_EQ(errorLines(lines), (QStringList{"TypeError: x is undefined", "    at run (file.js:1:2)",
                                              "    at main (file.js:3:4)"}));
    ErrorLineFilter filter;
    EXPECT_EQ(filter.feed(lines.mid(0, 3)).size(), 2);
    EXPECT_EQ(filter.feed(lines.mid(3)), (QStringList{"    at main (file.js:3:4)"}));
}

TEST(LogLines, LongLinesAreCutForDisplay) {
    const QStringList shown = displayLines({QString(5000, QLatin1Char('x'))});
    EXPECT_EQ(shown.at(0).size(), kMaxShownLineLength);
    EXPECT_TRUE(shown.at(0).endsWith(QChar(0x2026)));
}

TEST(LogLines, MasksKeysAndTokens) {
    struct Case {
        QString text;
        QString secret;
    };
    const QList<Case> cases{
        {QStringLiteral("using key sk-proj-AbCdEf0123456789xyz now"), QStringLiteral("sk-proj-AbCdEf0123456789xyz")},
        {QStringLiteral("401 for sk-ant-api03-ZZZZZZZZZZZZ"), QStringLiteral("sk-ant-api03-ZZZZZZZZZZZZ")},
        {QStringLiteral("bot 123456789:AAHk3jd8Fj3kdl2LsD8fk3Ld9s0Dk2L3kd9 failed"),
         QStringLiteral("AAHk3jd8Fj3kdl2LsD8fk3Ld9s0Dk2L3kd9")},
        {QStringLiteral("Authorization: Bearer eyJhbGciOi.J9.abc"), QStringLiteral("eyJhbGciOi")},
        {QStringLiteral(R"({"api_key": "plain-short-key1", "model": "x"})"), QStringLiteral("plain-short-key1")},
        {QStringLiteral("botToken=abc:def&x=1"), QStringLiteral("abc:def")},
        {QStringLiteral("password: hunter22"), QStringLiteral("hunter22")},
        {QStringLiteral("opaque 0123456789abcdef0123456789abcdef01 here"),
         QStringLiteral("0123456789abcdef0123456789abcdef01")},
    };
    for (const Case& c : cases) {
        const QString masked = maskSecrets(c.text);
        EXPECT_FALSE(masked.contains(c.secret)) << masked.toStdString();
        EXPECT_TRUE(masked.contains(QStringLiteral("****"))) << masked.toStdString();
    }
    // A known secret of any shape, and ordinary text stays as it was.
    EXPECT_EQ(maskSecrets(QStringLiteral("key is simple words"), {QStringLiteral("simple")}),
              QStringLiteral("key is **** words"));
    EXPECT_EQ(maskSecrets(QStringLiteral("[gateway] listening on ws://127.0.0.1:18789 (PID 42)")),
              QStringLiteral("[gateway] listening on ws://127.0.0.1:18789 (PID 42)"));
}

TEST(SupportReport, NamesVersionsAndErrorsWithSecretsMasked) {
    zanthe::json::Json config = zanthe::json::Json::parse(
        R"({"models":[{"api_key":"my-own-key-1","model":"gpt"}],"bot_token":"123:tok-en-value","enabled":true})");
    const QStringList secrets = secretValuesIn(config);
    EXPECT_EQ(secrets, (QStringList{"my-own-key-1", "123:tok-en-value"}));

    SupportFacts facts;
    facts.zantheVersion = QStringLiteral("0.1.0");
    facts.runtimeVersion = QStringLiteral("2026.4.20");
    facts.nodeVersion = QStringLiteral("v26.10.0");
    facts.operatingSystem = QStringLiteral("Debian");
    facts.runtimeStatus = QStringLiteral("OpenClaw 未运行");
    facts.errorLines = {QStringLiteral("Error: 401 with key my-own-key-1")};
    facts.knownSecrets = secrets;
    const QString report = buildSupportReport(facts);
    for (const QString& part : {QStringLiteral("0.1.0"), QStringLiteral("2026.4.20"), QStringLiteral("v26.10.0"),
                                QStringLiteral("Debian"), QStringLiteral("OpenClaw 未运行"), QStringLiteral("Error: 401")}) {
        EXPECT_TRUE(report.contains(part)) << part.toStdString();
    }
    EXPECT_FALSE(report.contains(QStringLiteral("my-own-key-1")));
    facts.errorLines.clear();
    facts.nodeVersion.clear();
    EXPECT_TRUE(buildSupportReport(facts).contains(QStringLiteral("最近错误：无")));
    EXPECT_TRUE(buildSupportReport(facts).contains(QStringLiteral("Node 版本：未知")));
}
