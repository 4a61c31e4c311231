/*
 * Tests OpenClawRuntimeConfigBuilder. buildConfigMap turns a ModelConfig and three channel
 * documents into the gateway, agents, optional models and channels sections, and writeRuntimeFiles
 * merges that map into config/openclaw.json on disk. The helpers fix the root at /inst for pure
 * builds, give RegisteredModelConfig a short positional form, list object keys in iteration order,
 * and find kept copies of unusable runtime files. The cases cover primary and fallback choice,
 * aliases, custom provider entries, channel sections, type errors naming file and key, what the
 * merge keeps and drops, file mode and format, and replacing or preserving an existing file.
 */
#include "core/config/models/config_format_error.h"
#include "core/config/services/openclaw_runtime_config_builder.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zanthe::config;
using zanthe::json::Json;
using zanthe::testing::await;
using zanthe::testing::TempInstallation;

namespace {

// Reorders arguments into the constructor's order (provider, an empty second field, authChoice,
// name, alias, apiKey, baseUrl, enabled), so cases list only the fields they vary.
RegisteredModelConfig model(QString provider, QString authChoice, QString name, QString baseUrl = {},
                            QString apiKey = {}, bool enabled = true, QString alias = {}) {
    return RegisteredModelConfig(std::move(provider), "", std::move(authChoice), std::move(name), std::move(alias),
                                 std::move(apiKey), std::move(baseUrl), enabled);
}

// Reorders arguments into buildConfigMap's order (feishu, models, paths, telegram,
// pluginInstalled, weixin). The channel documents default to empty objects, and the root /inst
// makes the workspace path predictable.
Json build(const ModelConfig& models, const Json& telegram = Json::object(), const Json& feishu = Json::object(),
           const Json& weixin = Json::object(), bool pluginInstalled = false) {
    return OpenClawRuntimeConfigBuilder::buildConfigMap(feishu, models, zanthe::project::ProjectPaths("/inst"),
                                                         telegram, pluginInstalled, weixin);
}

// Collects key names in the Json's iteration order. The expectations show this is insertion order,
// so the comparisons check key order as well as key names.
QStringList keys(const Json& object) {
    QStringList names;
    for (const auto& [key, value] : object.items()) {
        names << QString::fromStdString(key);
    }
    return names;
}

// The copies kept of unusable runtime configurations.
QStringList invalidCopies(const TempInstallation& inst) {
    // Only regular files matching openclaw.json.invalid-* are counted.
    return QDir(inst.path("config")).entryList({"openclaw.json.invalid-*"}, QDir::Files);
}

} // namespace

// With the only model disabled, the primary falls back to "openai/gpt-4o", the models map is
// empty, and neither a models section nor any channel appears.
TEST(RuntimeConfigBuilder, NoEnabledModel) {
    const Json config = build(ModelConfig("a/x", {"a/x"}, {model("a", "", "x", "http://h", "", false)}));
    EXPECT_EQ(keys(config), (QStringList{"gateway", "agents", "channels"}));
    // The gateway section is fixed: local mode, loopback bind, no auth.
    EXPECT_EQ(config["gateway"].dump(),
              R"({"mode":"local","port":18789,"bind":"loopback","auth":{"mode":"none"}})");
    // The workspace is config/state/workspace under the root, here /inst.
    EXPECT_EQ(config["agents"].dump(),
              R"({"defaults":{"workspace":"/inst/config/state/workspace","model":{"primary":"openai/gpt-4o"},"models":{}}})");
    EXPECT_EQ(config["channels"], Json::object());
}

TEST(RuntimeConfigBuilder, PrimaryAndFallbacks) {
    // The cases show the rules. A disabled primary gives way to the first enabled model (a/x).
    // Fallbacks equal to the primary are dropped, and so are unknown or disabled references
    // (d/missing, a/off). Other repeats stay, so "a/x","b/y","a/x" with primary c/z stays as is.
    const struct {
        const char* name;
        ModelConfig config;
        const char* expectedModel;
    } cases[] = {
        {"primary names a disabled model",
         ModelConfig("a/off", {"a/off"}, {model("a", "", "off", "", "", false), model("a", "", "x"), model("b", "", "y")}),
         R"({"primary":"a/x"})"},
        {"fallback equal to primary dropped, repeats kept",
         ModelConfig("a/x", {"a/x", "b/y", "a/x"}, {model("a", "", "x"), model("b", "", "y")}),
         R"({"primary":"a/x","fallbacks":["b/y"]})"},
        {"repeats kept when not primary",
         ModelConfig("c/z", {"a/x", "b/y", "a/x", "d/missing"}, {model("c", "", "z"), model("a", "", "x"), model("b", "", "y")}),
         R"({"primary":"c/z","fallbacks":["a/x","b/y","a/x"]})"},
    };
    for (const auto& c : cases) {
        const Json defaults = build(c.config)["agents"]["defaults"];
        EXPECT_EQ(defaults["model"].dump(), c.expectedModel) << c.name;
        // A disabled model never gets an entry in the models map.
        EXPECT_FALSE(defaults["models"].contains("a/off")) << c.name;
    }
}

// Name "a/x" under provider "a" gives the same reference as name "x", so the second alias
// overwrites the first. Aliases are trimmed, and a model without an alias maps to an empty object.
TEST(RuntimeConfigBuilder, AliasesKeyedByReferenceLaterDuplicateWins) {
    const Json models = build(ModelConfig("", {}, {model("a", "", "x", "", "", true, " first "), model("b", "", "y"),
                                                   model("a", "", "a/x", "", "", true, " second ")}))["agents"]["defaults"]["models"];
    EXPECT_EQ(models.dump(), R"({"a/x":{"alias":"second"},"b/y":{}})");
}

// A provider entry appears only when the base URL is non-blank after trimming. The entry is keyed
// by the stored provider; a provider prefix in the name is removed to form the model id
// ("vllm/qwen" becomes "qwen"). How auth is written depends on the auth choice.
TEST(RuntimeConfigBuilder, CustomProviderEntries) {
    const struct {
        const char* name;
        QList<RegisteredModelConfig> models;
        const char* expectedProviders;  // empty: no models section
    } cases[] = {
        {"vllm without key", {model("vllm", "vllm", "vllm/qwen", " http://gpu:8000/v1 ")},
         R"({"vllm":{"baseUrl":"http://gpu:8000/v1","apiKey":"","api":"openai-completions","models":[{"id":"qwen","name":"qwen","reasoning":false,"input":["text"],"cost":{"input":0,"output":0,"cacheRead":0,"cacheWrite":0},"contextWindow":128000,"maxTokens":8192}]}})"},
        {"copilot browser login", {model("copilot", "github-copilot", "github-copilot/gpt-4o", "http://c", "ignored")},
         R"({"copilot":{"baseUrl":"http://c","auth":{"mode":"browser"},"api":"openai-completions","models":[{"id":"gpt-4o","name":"gpt-4o","reasoning":false,"input":["text"],"cost":{"input":0,"output":0,"cacheRead":0,"cacheWrite":0},"contextWindow":128000,"maxTokens":8192}]}})"},
        {"openai codex: no auth, no key", {model("openai", "openai-codex", "gpt-5", "http://o", "k")},
         R"({"openai":{"baseUrl":"http://o","api":"openai-completions","models":[{"id":"gpt-5","name":"gpt-5","reasoning":false,"input":["text"],"cost":{"input":0,"output":0,"cacheRead":0,"cacheWrite":0},"contextWindow":128000,"maxTokens":8192}]}})"},
        {"no base url", {model("litellm", "litellm-api-key", "gpt-4o", "  ", "k")}, ""},
    };
    for (const auto& c : cases) {
        const Json config = build(ModelConfig("", {}, c.models));
        // An empty expectation means the build must have no models section at all.
        if (*c.expectedProviders == '\0') {
            EXPECT_FALSE(config.contains("models")) << c.name;
        } else {
            // When present, the models section sits between agents and channels.
            EXPECT_EQ(keys(config), (QStringList{"gateway", "agents", "models", "channels"})) << c.name;
            EXPECT_EQ(config["models"]["providers"].dump(), c.expectedProviders) << c.name;
        }
    }
}

TEST(RuntimeConfigBuilder, ProvidersGroupedByStoredProviderInOrder) {
    // The rows test grouping: first-seen base URL and key win, ids keep only the part after the
    // last slash, and rows without a URL or switched off are skipped.
    const Json providers = build(ModelConfig("", {}, {
        model("litellm", "litellm-api-key", "litellm/gpt-4o", " http://first ", " k1 "),
        model("my-gateway", "apiKey", "m1", "http://g", "gk"),
        model("litellm", "litellm-api-key", "a/b/claude", "http://second", "k2"),
        model("litellm", "litellm-api-key", "no-url", ""),
        model("litellm", "litellm-api-key", "off", "http://x", "", false),
    }))["models"]["providers"];
    // Provider keys follow first appearance, and the three litellm rows merge into one entry.
    EXPECT_EQ(keys(providers), (QStringList{"litellm", "my-gateway"}));
    EXPECT_EQ(providers["litellm"]["baseUrl"], "http://first");
    EXPECT_EQ(providers["litellm"]["apiKey"], "k1");
    // The rows with no URL and the disabled row add no model.
    ASSERT_EQ(providers["litellm"]["models"].size(), 2u);
    EXPECT_EQ(providers["litellm"]["models"][0]["id"], "gpt-4o");
    // Name "a/b/claude" yields the id "claude", the part after the last slash.
    EXPECT_EQ(providers["litellm"]["models"][1]["id"], "claude");
    // An id the catalog does not know binds like its first provider (vllm: a key).
    EXPECT_EQ(providers["my-gateway"]["apiKey"], "gk");
}

// Channel rules: telegram appears only when enabled, and gets allowFrom only for a non-blank
// admin_id; feishu needs both app_id and app_secret; weixin appears only with the plug-in
// installed and mirrors its enabled flag. Values are trimmed, and the order is telegram, feishu,
// openclaw-weixin.
TEST(RuntimeConfigBuilder, Channels) {
    const struct {
        const char* name;
        Json telegram, feishu, weixin;
        bool pluginInstalled;
        const char* expected;
    } cases[] = {
        {"everything off, Feishu incomplete", Json::object(), Json::parse(R"({"enabled": true, "app_id": "a"})"),
         Json::parse(R"({"enabled": false})"), false, "{}"},
        {"Telegram without admin", Json::parse(R"({"enabled": true, "bot_token": " 1:t ", "admin_id": "  "})"),
         Json::object(), Json::object(), false,
         R"({"telegram":{"enabled":true,"botToken":"1:t","dmPolicy":"pairing","groupPolicy":"allowlist","streaming":"partial","groups":{"*":{"requireMention":true}}}})"},
        {"Telegram off, token set", Json::parse(R"({"enabled": false, "bot_token": "1:t"})"), Json::object(),
         Json::object(), false, "{}"},
        {"Telegram with admin, Feishu complete, WeChat on",
         Json::parse(R"({"enabled": true, "bot_token": "1:t", "admin_id": " 42 "})"),
         Json::parse(R"({"enabled": true, "app_id": " a ", "app_secret": " s ", "admin_id": "ou_1"})"),
         Json::parse(R"({"enabled": true})"), true,
         R"({"telegram":{"enabled":true,"botToken":"1:t","dmPolicy":"pairing","groupPolicy":"allowlist","streaming":"partial","groups":{"*":{"requireMention":true}},"allowFrom":["42"]},)"
         R"("feishu":{"enabled":true,"connectionMode":"websocket","defaultAccount":"default","accounts":{"default":{"appId":"a","appSecret":"s"}},"allowFrom":["ou_1"]},)"
         R"("openclaw-weixin":{"enabled":true,"accounts":{}}})"},
        {"WeChat plug-in installed, switched off", Json::object(), Json::object(), Json::parse(R"({"enabled": false})"),
         true, R"({"openclaw-weixin":{"enabled":false,"accounts":{}}})"},
        {"WeChat on without the plug-in", Json::object(), Json::object(), Json::parse(R"({"enabled": true})"), false,
         "{}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(build(ModelConfig(), c.telegram, c.feishu, c.weixin, c.pluginInstalled)["channels"].dump(), c.expected)
            << c.name;
    }
}

// Each case puts one wrong JSON type into one document; the number 1 is not accepted as a boolean.
TEST(RuntimeConfigBuilder, WrongTypesInChannelDocumentsFailTheBuild) {
    const struct {
        Json telegram, feishu, weixin;
        const char* file;
        const char* key;
    } cases[] = {
        {Json::parse(R"({"enabled": true, "bot_token": 123})"), Json::object(), Json::object(), "telegram.json", "bot_token"},
        {Json::parse(R"({"enabled": "true"})"), Json::object(), Json::object(), "telegram.json", "enabled"},
        {Json::object(), Json::parse(R"({"app_secret": false})"), Json::object(), "feishu.json", "app_secret"},
        {Json::object(), Json::object(), Json::parse(R"({"enabled": 1})"), "weixin.json", "enabled"},
    };
    for (const auto& c : cases) {
        try {
            // The build must throw ConfigFormatError with the document's file name and the key in
            // its message.
            build(ModelConfig(), c.telegram, c.feishu, c.weixin);
            ADD_FAILURE() << "no error for " << c.key;
        } catch (const ConfigFormatError& error) {
            EXPECT_TRUE(error.message().contains(c.file) && error.message().contains(c.key))
                << error.message().toStdString();
        }
    }
}

// Seeds a runtime file as other tools and the user might leave it, then checks which keys the
// merge keeps, which it replaces, and which it removes.
TEST(RuntimeConfigBuilder, MergesOneLevelBelowTheTopSoOtherKeysSurvive) {
    TempInstallation inst;
    // What the runtime, the plug-in install and the user put there.
    inst.write("config/openclaw.json", R"({
      "meta": {"lastTouchedVersion": "1"},
      "gateway": {"mode": "remote", "auth": {"mode": "token", "token": "runtime-token"}, "controlUi": {"x": 1}},
      "agents": {"defaults": {"compaction": {"mode": "safeguard"}, "workspace": "/old"}, "list": [1]},
      "channels": {"discord": {"enabled": true}, "telegram": {"routeTag": "t1", "botToken": "old", "allowFrom": ["9"]},
                   "feishu": {"enabled": true}},
      "models": {"mode": "merge", "providers": {"mine": {"baseUrl": "http://mine"}}}
    })");
    const OpenClawRuntimeConfigBuilder builder;
    const Json telegram = Json::parse(R"({"enabled": true, "bot_token": "t"})");
    const ModelConfig custom("", {}, {model("vllm", "vllm", "q", "http://h")});
    // writeRuntimeFiles takes the same argument order as buildConfigMap, plus real paths; the
    // feishu document is empty, so feishu is off in this build.
    await(builder.writeRuntimeFiles(Json::object(), custom, inst.paths(), telegram, false, Json::object()));

    Json written = Json::parse(inst.read("config/openclaw.json").toStdString());
    // The existing key order is kept, and models stays last.
    EXPECT_EQ(keys(written), (QStringList{"meta", "gateway", "agents", "channels", "models"}));
    // Managed values are overwritten in place (mode, auth.mode). Unmanaged keys stay (auth.token,
    // controlUi), and new keys (port, bind) are appended.
    EXPECT_EQ(written["gateway"].dump(),
              R"({"mode":"local","auth":{"mode":"none","token":"runtime-token"},"controlUi":{"x":1},"port":18789,"bind":"loopback"})");
    EXPECT_EQ(written["agents"]["defaults"]["compaction"].dump(), R"({"mode":"safeguard"})");
    EXPECT_EQ(written["agents"]["list"].dump(), "[1]");
    // On disk the workspace is an absolute path under the real installation, replacing "/old".
    EXPECT_EQ(written["agents"]["defaults"]["workspace"], QDir(inst.path("config/state/workspace")).absolutePath().toStdString());
    // Unmanaged channels and unknown keys stay; a switched-off channel goes; managed keys follow the build.
    EXPECT_EQ(keys(written["channels"]), (QStringList{"discord", "telegram"}));
    EXPECT_EQ(written["channels"]["telegram"]["routeTag"], "t1");
    EXPECT_EQ(written["channels"]["telegram"]["botToken"], "t");
    // allowFrom is a managed key that this build does not produce, so it is removed rather than
    // kept.
    EXPECT_FALSE(written["channels"]["telegram"].contains("allowFrom"));
    // The user's provider stays ahead of the built vllm entry, and the section's mode key stays
    // too.
    EXPECT_EQ(keys(written["models"]["providers"]), (QStringList{"mine", "vllm"}));
    EXPECT_EQ(written["models"]["mode"], "merge");

    // The custom model deleted: its provider entry (and key) goes, the user's stays.
    await(builder.writeRuntimeFiles(Json::object(), ModelConfig(), inst.paths(), telegram, false, Json::object()));
    written = Json::parse(inst.read("config/openclaw.json").toStdString());
    // Removing the custom model removes the vllm entry, while the user's provider and the mode key
    // remain.
    EXPECT_EQ(written["models"].dump(), R"({"mode":"merge","providers":{"mine":{"baseUrl":"http://mine"}}})");
    EXPECT_EQ(written["gateway"]["auth"]["token"], "runtime-token");

    // Only Zanthe's providers there: the section goes with them.
    inst.write("config/openclaw.json", R"({"models": {"providers": {"openai": {"apiKey": "sk-old"}}}})");
    await(builder.writeRuntimeFiles(Json::object(), ModelConfig(), inst.paths(), telegram, false, Json::object()));
    // The old openai provider entry, with its key, is gone after regeneration.
    EXPECT_FALSE(inst.read("config/openclaw.json").contains("sk-old"));
}

// A fresh write produces formatted JSON with gateway first, creates the workspace folder, sets
// mode 0600, and keeps no invalid copy.
TEST(RuntimeConfigBuilder, WritesAFreshFileOwnerOnly) {
    TempInstallation inst;
    const OpenClawRuntimeConfigBuilder builder;
    await(builder.writeRuntimeFiles(Json::object(), ModelConfig(), inst.paths(), Json::object(), false, Json::object()));

    const QByteArray text = inst.read("config/openclaw.json");
    EXPECT_TRUE(text.startsWith("{\n  \"gateway\": {\n    \"mode\": \"local\",\n")) << text.toStdString();
    // There is exactly one trailing newline.
    EXPECT_TRUE(text.endsWith("}\n") && !text.endsWith("\n\n"));
    EXPECT_TRUE(QFileInfo(inst.path("config/state/workspace")).isDir());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(inst.path("config/openclaw.json")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const Json written = Json::parse(text.toStdString());
    EXPECT_EQ(QString::fromStdString(written["agents"]["defaults"]["workspace"].get<std::string>()),
              QDir(inst.path("config/state/workspace")).absolutePath());
    EXPECT_TRUE(invalidCopies(inst).isEmpty());
}

TEST(RuntimeConfigBuilder, UnusableExistingFileIsReplacedAndKeptBeside) {
    const struct {
        const char* content;
        bool kept;
    } cases[] = {
        {"{\n  // JSON5 comment\n  meta: {},\n}\n", true},
        {"[1, 2, 3]", true},
        {"\"text\"", true},
        {"  \n\t", false},
        {"", false},
    };
    for (const auto& c : cases) {
        TempInstallation inst;
        inst.write("config/openclaw.json", c.content);
        await(OpenClawRuntimeConfigBuilder().writeRuntimeFiles(Json::object(), ModelConfig(), inst.paths(),
                                                               Json::object(), false, Json::object()));
        const Json written = Json::parse(inst.read("config/openclaw.json").toStdString());
        EXPECT_EQ(keys(written), (QStringList{"gateway", "agents", "channels"})) << c.content;
        const QStringList copies = invalidCopies(inst);
        EXPECT_EQ(copies.size(), c.kept ? 1 : 0) << c.content;
        // The size check keeps front() from running on an empty list when the count expectation
        // has already failed.
        if (c.kept && copies.size() == 1) {
            // The copy holds the original bytes unchanged, comments included.
            EXPECT_EQ(inst.read("config/" + copies.front()), QByteArray(c.content));
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(inst.path("config/" + copies.front())).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0600u);
        }
    }
}

// The build fails before anything is written, so the existing runtime file stays as it was.
TEST(RuntimeConfigBuilder, AFailedBuildLeavesTheFileAsItWas) {
    TempInstallation inst;
    const QByteArray before = "{\"meta\": 1}";
    inst.write("config/openclaw.json", before);
    // bot_token is an array, which fails the type check on telegram.json.
    const Json telegram = Json::parse(R"({"bot_token": ["t"]})");
    EXPECT_THROW(await(OpenClawRuntimeConfigBuilder().writeRuntimeFiles(Json::object(), ModelConfig(), inst.paths(),
                                                                        telegram, false, Json::object())),
                 ConfigFormatError);
    EXPECT_EQ(inst.read("config/openclaw.json"), before);
}
