#include "core/errors/user_error.h"
#include "core/json/json_document.h"
#include "support/temp_installation.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

using zanthe::json::Json;
using zanthe::testing::TempInstallation;

TEST(JsonDocument, ReadsEverythingThatIsNotAnObjectAsEmpty) {
    TempInstallation inst;
    const struct {
        const char* content;
        Json expected;
    } cases[] = {
        {"", Json::object()},
        {"  \n\t ", Json::object()},
        {"[1, 2]", Json::object()},
        {"\"text\"", Json::object()},
        {"42", Json::object()},
        {"{}\n\n   ", Json::object()},
        {R"({"b": 1, "a": {"z": true, "y": null}})", Json::parse(R"({"b": 1, "a": {"z": true, "y": null}})")},
    };
    for (const auto& c : cases) {
        const QString path = inst.write("config/doc.json", c.content);
        EXPECT_EQ(zanthe::json::readJsonMap(path), c.expected) << c.content;
    }
    EXPECT_EQ(zanthe::json::readJsonMap(inst.path("config/missing.json")), Json::object());
}

TEST(JsonDocument, InvalidJsonThrowsTheDecoderError) {
    TempInstallation inst;
    const QString path = inst.write("config/doc.json", "{\"a\": ");
    EXPECT_THROW(zanthe::json::readJsonMap(path), Json::parse_error);
}

TEST(JsonDocument, WritesIndentedWithOneLineFeedKeepingKeyOrder) {
    TempInstallation inst;
    Json doc = Json::object();
    doc["zeta"] = 1;
    doc["alpha"] = Json::object({{"b", "中文"}, {"a", Json::array({1, 2})}});
    const QString path = inst.path("config/nested/doc.json");
    zanthe::json::writeJsonDocument(path, doc);
    EXPECT_EQ(inst.read("config/nested/doc.json").toStdString(),
              "{\n  \"zeta\": 1,\n  \"alpha\": {\n    \"b\": \"中文\",\n    \"a\": [\n      1,\n      2\n    ]\n  }\n}\n");
    EXPECT_EQ(zanthe::json::readJsonMap(path), doc);
}

// Numbers a double cannot hold are written back exactly as they were read; those
// it holds keep their value (a spelling such as 1e5 may change).
TEST(JsonDocument, NumbersAreWrittenBackAsTheyWereRead) {
    const struct {
        const char* read;
        const char* written;
    } cases[] = {
        {"12345678901234567890123", "12345678901234567890123"},
        {"-98765432109876543210987", "-98765432109876543210987"},
        {"18446744073709551615", "18446744073709551615"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"1e999", "1e999"},
        {"-1.5E+400", "-1.5E+400"},
        {"1e-999", "1e-999"},
        {"3.14159265358979323846264338", "3.14159265358979323846264338"},
        {"0.1", "0.1"},
        {"1e5", "100000.0"},
        {"-0.0", "-0.0"},
        {"\"1e999\"", "\"1e999\""},
    };
    TempInstallation inst;
    for (const auto& c : cases) {
        const std::string text = std::string(R"({"plugins": {"n": [)") + c.read + R"(, {"deep": )" + c.read + "}]}}";
        const QString path = inst.write("config/doc.json", QByteArray::fromStdString(text));
        const Json read = zanthe::json::readJsonMap(path);
        zanthe::json::writeJsonDocument(path, read);
        const std::string expected = std::string(R"({"plugins":{"n":[)") + c.written + R"(,{"deep":)" + c.written + "}]}}";
        EXPECT_EQ(zanthe::json::readJsonMap(path).dump(), read.dump()) << c.read;
        EXPECT_EQ(QString::fromUtf8(inst.read("config/doc.json")).remove(QRegularExpression("\\s")).toStdString(),
                  expected)
            << c.read;
    }
    // Text that only looks like a kept number stays text, and a kept number reads
    // as its own text.
    const Json lookalike = zanthe::json::parseJson(R"({"s": "\u0000zanthe-number-0000000000000000#1e999"})");
    EXPECT_TRUE(lookalike["s"].is_string());
    EXPECT_NE(zanthe::json::formatJsonDocument(lookalike).find("\"s\": \"\\u0000zanthe-number-"), std::string::npos);
    EXPECT_EQ(zanthe::json::toQString(zanthe::json::parseJson("[1e999]")[0]), "1e999");
}

TEST(JsonDocument, SecretsAreReadableByTheOwnerOnly) {
    TempInstallation inst;
    const QString path = inst.path("config/model.json");
    zanthe::json::writeJsonDocument(path, Json::object({{"api_key", "sk"}}), zanthe::json::Access::ownerOnly);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_TRUE(QFileInfo(path).permissions() & QFile::ReadOwner);
}

TEST(JsonDocument, AFailedWriteKeepsThePreviousDocument) {
    TempInstallation inst;
    const QString path = inst.write("config/doc.json", "{\"kept\": true}\n");
    QFile::setPermissions(inst.path("config"), QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(inst.path("config")).isWritable()) {
        QFile::setPermissions(inst.path("config"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this user writes into read-only folders (root)";
    }
    EXPECT_THROW(zanthe::json::writeJsonDocument(path, Json::object({{"kept", false}})), zanthe::FileSystemError);
    QFile::setPermissions(inst.path("config"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(inst.read("config/doc.json"), "{\"kept\": true}\n");
}

TEST(JsonDocument, AFileWhereTheFolderShouldBeIsAFileSystemError) {
    TempInstallation inst;
    inst.write("config", "not a folder");
    EXPECT_THROW(zanthe::json::writeJsonDocument(inst.path("config/doc.json"), Json::object()), zanthe::FileSystemError);
    EXPECT_EQ(inst.read("config"), "not a folder");
}

TEST(JsonDocument, DocumentsBeyondTheLimitsAreRefusedWithoutCrashOrHang) {
    TempInstallation inst;
    const auto nested = [](int depth) {
        return QByteArray(depth, '[') + QByteArray(depth, ']');
    };
    EXPECT_NO_THROW(zanthe::json::readJsonValue(inst.write("ok.json", nested(zanthe::json::kMaxNestingDepth))));
    for (const int depth : {zanthe::json::kMaxNestingDepth + 1, 60000}) {
        const QString path = inst.write("deep.json", "{\"a\": " + nested(depth) + "}");
        try {
            zanthe::json::readJsonValue(path);
            ADD_FAILURE() << "accepted a depth of " << depth;
        } catch (const zanthe::json::DocumentRefused& refused) {
            EXPECT_TRUE(refused.message().startsWith(path)) << refused.message().toStdString();
        }
    }

    const QString fifo = inst.path("fifo.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(zanthe::json::readJsonValue(fifo), zanthe::json::DocumentRefused);
    EXPECT_THROW(zanthe::json::readJsonValue("/dev/zero"), zanthe::json::DocumentRefused);

    QFile large(inst.write("large.json", "{}"));
    ASSERT_TRUE(large.resize(zanthe::json::kMaxDocumentBytes + 1));  // sparse: cheap
    EXPECT_THROW(zanthe::json::readJsonValue(large.fileName()), zanthe::json::DocumentRefused);
}

TEST(JsonDocument, DecoderMessagesGiveThePlaceButNeverTheText) {
    for (const char* text : {"{\"api_key\": sk-secret-123}", "{\"n\": 1e99999e}", "[\"sk-secret-123\" x]"}) {
        try {
            zanthe::json::parseJson(text);
            ADD_FAILURE() << text;
        } catch (const std::exception& error) {
            const QString message = zanthe::json::describeDecoderError(error);
            EXPECT_FALSE(message.contains("sk-") || message.contains("99999")) << message.toStdString();
            EXPECT_FALSE(message.contains("json.exception"));
        }
    }
    try {
        zanthe::json::parseJson("{\n  \"k\": sk-x\n}");
    } catch (const std::exception& error) {
        EXPECT_TRUE(zanthe::json::describeDecoderError(error).contains("line 2, column")) << error.what();
    }
}
