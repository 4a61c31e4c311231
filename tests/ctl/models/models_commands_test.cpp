/*
 * Runs the zanthectl binary's "models" subcommand as a child process against a temporary
 * installation root, then checks its exit code, its standard output and the config files it leaves
 * behind. Each test gets a fresh TempInstallation through the fixture, and zanthectl puts "--root
 * <root> models" before the test's words, so a test names only the subcommand and its flags. The
 * tests expect exit code 0 for success and 1 for a refused operation, which leaves
 * config/model.json byte-for-byte unchanged. They expect exit code 2 for a usage error with
 * nothing on standard output. Later tests cover a key read from standard input, an unparsable
 * config, two writers at once, and a failed regeneration of config/openclaw.json.
 */
#include "support/temp_installation.h"

#include "core/json/json_document.h"

#include <QProcess>

#include <gtest/gtest.h>

using zanthe::testing::TempInstallation;

namespace {

// Everything the child process left behind: its exit code and both output streams decoded as
// UTF-8.
struct CtlResult {
    int exitCode;
    QString out;
    QString err;
};

// Starts the built binary, writes `input` to its standard input and waits up to 30 s. The default
// empty input still closes the channel, so a child that reads standard input sees end of input at
// once.
CtlResult zanthectl(const TempInstallation& inst, const QStringList& words, const QByteArray& input = {}) {
    QProcess process;
    QStringList args{"--root", inst.root(), "models"};
    process.start(QStringLiteral(ZANTHE_BINARY_DIR "/zanthectl"), args + words);
    process.write(input);
    // Closing the write channel is what lets "--key -" read to the end of input; left open, the
    // child would block until the 30 s wait ran out.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class ModelsCommands : public ::testing::Test {
protected:
    // Same as zanthectl but with nothing on standard input.
    CtlResult run(const QStringList& words) { return zanthectl(inst, words); }
    // Runs a command that must end with `exitCode` and print `out`.
    void expect(const QStringList& words, int exitCode, const QString& out) {
        const CtlResult result = run(words);
        // The failure message carries the command and the child's stderr, which usually holds the
        // reason.
        EXPECT_EQ(result.exitCode, exitCode) << words.join(' ').toStdString() << "\n" << result.err.toStdString();
        EXPECT_EQ(result.out, out) << words.join(' ').toStdString();
    }

    // Built anew for each test, because gtest constructs a new fixture object per test.
    TempInstallation inst;
};

} // namespace

// A litellm model without a base address is refused with exit 1. The default model cannot also be
// a fallback.
TEST_F(ModelsCommands, AddListAndChangeTheRegistry) {
    expect({"list"}, 0, "");
    expect({"add", "--provider", "openai", "--choice", "openai-api-key", "--model", "gpt-5.4", "--alias", "main",
            "--key", "sk-1"},
           0, "模型已保存。\n");
    expect({"add", "--provider", "openai", "--choice", "openai-api-key", "--model", "gpt-5-mini", "--key=sk-1"}, 0,
           "模型已保存。\n");
    expect({"add", "--provider", "litellm", "--model", "gpt-4o"}, 1, "当前连接方式需要填写基础地址。\n");
    expect({"add", "--provider", "vllm", "--base-url", "http://127.0.0.1:8000/v1"}, 0, "模型已保存。\n");
    expect({"fallback", "openai/gpt-5-mini"}, 0, "回退模型已更新。\n");
    expect({"fallback", "openai/gpt-5.4"}, 1, "默认模型不需要再加入回退。\n");

    // Each list line is tab-separated: id, label, flags. The label is "alias - id" when an alias
    // is set, and the id otherwise. 默认 marks the primary, 回退 a fallback and 已就绪 a ready model.
    expect({"list"}, 0,
           "openai/gpt-5.4\tmain - openai/gpt-5.4\t默认 已就绪\n"
           "openai/gpt-5-mini\topenai/gpt-5-mini\t回退 已就绪\n"
           "vllm/gpt-5.4\tvllm/gpt-5.4\t已就绪\n");

    expect({"primary", "openai/gpt-5-mini"}, 0, "默认模型已保存。\n");
    expect({"edit", "openai/gpt-5.4", "--model", "gpt-5.5"}, 0, "模型已保存。\n");
    expect({"remove", "vllm/gpt-5.4"}, 0, "模型已删除。\n");
    // After the primary moved to gpt-5-mini, that model carries both 默认 and 回退. The edit kept the
    // alias "main" and changed only the model name, so the id became openai/gpt-5.5.
    expect({"list"}, 0,
           "openai/gpt-5-mini\topenai/gpt-5-mini\t默认 回退 已就绪\n"
           "openai/gpt-5.5\tmain - openai/gpt-5.5\t已就绪\n");

    // The registry file records the new primary, and the runtime configuration was written
    // alongside it.
    const auto stored = zanthe::json::parseJson(inst.read("config/model.json"));
    EXPECT_EQ(stored["primary_model"], "openai/gpt-5-mini");
    EXPECT_TRUE(inst.exists("config/openclaw.json"));
}

TEST_F(ModelsCommands, RefusesWhatWouldChangeTheWrongModel) {
    expect({"add", "--provider", "openai", "--choice", "openai-api-key", "--model", "gpt-5.4", "--key", "sk-1"}, 0,
           "模型已保存。\n");
    // A snapshot taken before the refused commands, compared byte-for-byte once they have all run.
    const QByteArray before = inst.read("config/model.json");

    expect({"edit", "openai/nope", "--model", "x"}, 1, "未找到已注册的模型：openai/nope\n");
    expect({"primary", "openai/nope"}, 1, "未找到已注册的模型：openai/nope\n");
    expect({"remove", "openai/nope"}, 1, "未找到已注册的模型：openai/nope\n");
    expect({"fallback", "openai/nope"}, 1, "未找到已注册的模型：openai/nope\n");
    expect({"add", "--provider", "OpenAI", "--model", "x"}, 1, "未知的服务提供方：OpenAI\n");
    expect({"add", "--provider", "openai", "--choice", "apiKey", "--model", "x"}, 1,
           "服务提供方 openai 没有认证方式：apiKey\n");
    // A second openai model with a different key is refused: one provider holds one connection
    // setup.
    expect({"add", "--provider", "openai", "--choice", "openai-api-key", "--model", "x", "--key", "other"}, 1,
           "同一服务当前只支持一套连接配置，请保持相同的连接方式、Key 和地址。\n");
    EXPECT_EQ(inst.read("config/model.json"), before);

    // Usage errors: no subcommand, missing required flags, an extra argument, an unknown flag, a
    // flag without its value and an unknown subcommand. Each must exit 2 and print nothing on
    // stdout.
    for (const QStringList& words : {QStringList{}, QStringList{"add"}, QStringList{"add", "--model", "x"},
                                     QStringList{"edit"}, QStringList{"primary"}, QStringList{"list", "x"},
                                     QStringList{"add", "--provider", "openai", "--colour", "red"},
                                     QStringList{"add", "--provider", "openai", "--model"}, QStringList{"rename", "a"}}) {
        const CtlResult result = run(words);
        EXPECT_EQ(result.exitCode, 2) << words.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST_F(ModelsCommands, AKeyCanComeFromStandardInputInsteadOfTheCommandLine) {
    // "--key -" reads the key from standard input. The stored value has no trailing newline, so
    // the line ending is dropped.
    const CtlResult result = zanthectl(inst,
                                       {"add", "--provider", "openai", "--choice", "openai-api-key", "--model", "gpt-5.4",
                                        "--key", "-"},
                                       "sk-from-input\n");
    EXPECT_EQ(result.out, "模型已保存。\n");
    EXPECT_EQ(zanthe::json::parseJson(inst.read("config/model.json"))["models"][0]["api_key"], "sk-from-input");
    // The only registered model becomes the primary without a "primary" command.
    expect({"list"}, 0, "openai/gpt-5.4\topenai/gpt-5.4\t默认 已就绪\n");
}

TEST_F(ModelsCommands, AnUnreadableConfigurationFailsWithItsReason) {
    // Unparsable content makes even a read-only "list" fail with exit 1 and a reason on stderr.
    inst.write("config/model.json", "{ not json");
    const CtlResult result = run({"list"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_FALSE(result.err.trimmed().isEmpty());
}

// Two bash loops run at the same time, each running 12 separate adds: a1..a12 and b1..b12. All 24
// must end up in both the registry and the runtime configuration.
TEST_F(ModelsCommands, ConcurrentAddsFromTwoProcessesLoseNothing) {
    // Two shells, each registering its own models one process after another.
    constexpr int perProcess = 12;
    QList<QProcess*> loops;
    for (const char* prefix : {"a", "b"}) {
        auto* loop = new QProcess();
        loop->setProgram("bash");
        // The script takes the binary path as $0 and the root as $1 from the trailing arguments.
        // `|| exit 1` ends a loop at its first failed add, so its exit code shows the failure.
        loop->setArguments({"-c",
                            QStringLiteral("for i in $(seq 1 %1); do \"$0\" --root \"$1\" models add --provider ollama "
                                           "--model %2$i >/dev/null || exit 1; done")
                                .arg(perProcess)
                                .arg(prefix),
                            QStringLiteral(ZANTHE_BINARY_DIR "/zanthectl"), inst.root()});
        loop->start();
        loops << loop;
    }
    for (QProcess* loop : loops) {
        ASSERT_TRUE(loop->waitForFinished(120000));
        EXPECT_EQ(loop->exitCode(), 0) << loop->readAllStandardError().toStdString();
        delete loop;
    }
    const auto stored = zanthe::json::parseJson(inst.read("config/model.json"));
    // 2 loops × 12 adds = 24 models expected.
    EXPECT_EQ(stored["models"].size(), 2u * perProcess);
    const auto runtime = zanthe::json::parseJson(inst.read("config/openclaw.json"));
    EXPECT_EQ(runtime["agents"]["defaults"]["models"].size(), 2u * perProcess);
}

TEST_F(ModelsCommands, AFailedRegenerationSavesNothing) {
    expect({"add", "--provider", "ollama", "--model", "first"}, 0, "模型已保存。\n");
    const QByteArray models = inst.read("config/model.json");
    const QByteArray runtime = inst.read("config/openclaw.json");
    // A bot_token that is an array instead of text makes the next regeneration of openclaw.json
    // fail.
    inst.write("config/telegram.json", R"({"enabled": true, "bot_token": ["not text"]})");

    const CtlResult result = run({"add", "--provider", "ollama", "--model", "second"});
    EXPECT_NE(result.exitCode, 0);
    // The failed add must not touch either file: the registry and the runtime configuration keep
    // the bytes they had before.
    EXPECT_EQ(inst.read("config/model.json"), models);
    EXPECT_EQ(inst.read("config/openclaw.json"), runtime);
}

TEST_F(ModelsCommands, AKeyWithoutAChoiceGoesToTheFirstChoiceThatTakesOne) {
    // openai's default choice is a browser login, which takes no key.
    expect({"add", "--provider", "openai", "--model", "gpt-4o", "--key", "sk-1"}, 0, "模型已保存。\n");
    const auto stored = zanthe::json::parseJson(inst.read("config/model.json"));
    // The key moved the model to the "openai-api-key" choice and was stored with it.
    EXPECT_EQ(stored["models"][0]["auth_choice"], "openai-api-key");
    EXPECT_EQ(stored["models"][0]["api_key"], "sk-1");
}
