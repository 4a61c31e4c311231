/*
 * Tests the config records that turn raw JSON maps into typed values and back: ModelConfig with
 * its registered models and fallbacks, TelegramConfig, WeixinConfig, and the has-config getters of
 * AppConfigSnapshot. fromRaw tolerates missing keys, a wrong outer shape and junk list items, and
 * normalises providers and model references. It throws ConfigFormatError naming the key when a
 * present value has the wrong JSON type. toRaw writes a fixed key order, and fromRaw reads that
 * output back to an equal value.
 */
#include "core/config/models/app_config_snapshot.h"
#include "core/config/models/config_format_error.h"
#include "core/config/models/telegram_config.h"
#include "core/config/models/weixin_config.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace zanthe::config;
using zanthe::json::Json;

TEST(ConfigRecords, EmptyMapsGiveDefaults) {
    EXPECT_EQ(ModelConfig::fromRaw(Json::object()), ModelConfig());
    // An array where a map is expected gives the default instead of failing.
    EXPECT_EQ(ModelConfig::fromRaw(Json::array({1, 2})), ModelConfig());
    const TelegramConfig telegram = TelegramConfig::fromRaw(Json::object());
    EXPECT_FALSE(telegram.enabled());
    EXPECT_FALSE(telegram.isComplete());
    EXPECT_FALSE(WeixinConfig::fromRaw(Json::object()).enabled());
}

TEST(ConfigRecords, ModelEntriesAreNormalised) {
    // Trace: custom becomes litellm and strings are trimmed, so the primary reads litellm/gpt-4o.
    // A model without a provider gets openai, and a model already holding a prefix keeps it, so
    // anthropic with openai/gpt-4o gives openai/gpt-4o. The entry without a model and the
    // non-objects are dropped, leaving four.
    const ModelConfig config = ModelConfig::fromRaw(Json::parse(R"({
        "primary_model": " custom/gpt-4o ",
        "models": [
            {"model": "gpt-4o"},
            {"provider": "anthropic", "model": "openai/gpt-4o"},
            {"provider": "custom", "model": "custom/gpt-4o", "auth_choice": " custom-api-key "},
            {"provider": "custom", "model": " claude ", "alias": " A ", "api_key": " k ", "base_url": " u ",
             "auth_mode": " api_key ", "enabled": false},
            {"provider": "openai", "alias": "no model"},
            "not an object", 7, null
        ]
    })"));
    EXPECT_EQ(config.primaryModelRef(), "litellm/gpt-4o");
    ASSERT_EQ(config.models().size(), 4);
    EXPECT_EQ(config.models()[0], RegisteredModelConfig("openai", "", "", "gpt-4o", "", "", "", true));
    EXPECT_EQ(config.models()[0].modelRef(), "openai/gpt-4o");
    EXPECT_EQ(config.models()[1].modelRef(), "openai/gpt-4o");
    EXPECT_EQ(config.models()[2].model(), "litellm/gpt-4o");
    EXPECT_EQ(config.models()[2].authChoice(), "litellm-api-key");
    EXPECT_EQ(config.models()[3], RegisteredModelConfig("litellm", "api_key", "", "claude", "A", "k", "u", false));
    EXPECT_EQ(config.models()[3].modelRef(), "litellm/claude");
    // enabledModels skips the entry with enabled false; findModel needs the exact reference, so a
    // trailing space misses.
    EXPECT_EQ(config.enabledModels().size(), 3);
    EXPECT_EQ(config.findModel("litellm/claude")->alias(), "A");
    EXPECT_FALSE(config.findModel("litellm/claude ").has_value());
}

TEST(ConfigRecords, PrimaryDefaultsToTheFirstModel) {
    // Without primary_model the first model's reference is the primary.
    const ModelConfig config = ModelConfig::fromRaw(Json::parse(R"({"models": [{"model": "gpt-4o"}]})"));
    EXPECT_EQ(config.primaryModelRef(), "openai/gpt-4o");
    EXPECT_TRUE(config.fallbackModelRefs().isEmpty());
}

TEST(ConfigRecords, FallbacksFromTextOrArray) {
    // Fallbacks come from comma-separated text or an array. Items are trimmed, empty ones and null
    // dropped, numbers turned to text, custom mapped to litellm and an empty provider to openai,
    // and duplicates kept; any other shape gives no fallbacks.
    const struct {
        const char* raw;
        QStringList expected;
    } cases[] = {
        {R"({"fallback_models": " a/b , ,c "})", {"a/b", "c"}},
        {R"({"fallback_models": ["a/b", "", "c"]})", {"a/b", "c"}},
        {R"({"fallback_models": ["custom/x", null, 5, " /y", "a/b", "a/b"]})", {"litellm/x", "5", "openai/y", "a/b", "a/b"}},
        {R"({"fallback_models": {"a": "b"}})", {}},
        {R"({"fallback_models": 3})", {}},
    };
    for (const auto& c : cases) {
        Json raw = Json::parse(c.raw);
        // A model is added to every row because a configuration with no model drops its fallbacks
        // too.
        raw["models"] = Json::array({Json::object({{"model", "m/x"}})});
        EXPECT_EQ(ModelConfig::fromRaw(raw).fallbackModelRefs(), c.expected) << c.raw;
    }
}

TEST(ConfigRecords, OlderSingleModelForm) {
    // In the older form the top-level provider, model, key and base url make one model aliased
    // default, and a models list of non-objects adds nothing. Bare fallback names take the
    // primary's provider, litellm, while prefixed names keep theirs.
    const ModelConfig config = ModelConfig::fromRaw(Json::parse(R"({
        "provider": "custom", "model": "gpt-4o", "api_key": "k", "base_url": "http://x",
        "fallback_models": "gpt-5-mini, openai/gpt-4o",
        "models": ["only", "non-objects"]
    })"));
    EXPECT_EQ(config.primaryModelRef(), "litellm/gpt-4o");
    ASSERT_EQ(config.models().size(), 1);
    EXPECT_EQ(config.models()[0], RegisteredModelConfig("litellm", "", "", "gpt-4o", "default", "k", "http://x", true));
    EXPECT_EQ(config.fallbackModelRefs(), (QStringList{"litellm/gpt-5-mini", "openai/gpt-4o"}));

    // No model anywhere: the empty configuration, fallbacks and all.
    EXPECT_EQ(ModelConfig::fromRaw(Json::parse(R"({"provider": "x", "fallback_models": "a/b"})")), ModelConfig());
}

TEST(ConfigRecords, RoundTripsInTheCurrentForm) {
    const ModelConfig config("openai/gpt-4o", {"a/b", "a/b"},
                             {RegisteredModelConfig("openai", "api_key", "openai-api-key", "gpt-4o", "主力", "sk", "", true),
                              RegisteredModelConfig("vllm", "custom_endpoint", "vllm", "q", "", "", "http://h", false)});
    // toRaw writes primary_model, fallback_models and models, each model's fields in a fixed
    // order, and fromRaw turns it back into an equal config.
    const Json raw = config.toRaw();
    EXPECT_EQ(raw.dump(),
              R"({"primary_model":"openai/gpt-4o","fallback_models":["a/b","a/b"],"models":[)"
              R"({"provider":"openai","auth_mode":"api_key","auth_choice":"openai-api-key","model":"gpt-4o","alias":"主力","api_key":"sk","base_url":"","enabled":true},)"
              R"({"provider":"vllm","auth_mode":"custom_endpoint","auth_choice":"vllm","model":"q","alias":"","api_key":"","base_url":"http://h","enabled":false}]})");
    EXPECT_EQ(ModelConfig::fromRaw(raw), config);
    EXPECT_EQ(config.withFallbacks(QStringList{}).fallbackModelRefs(), QStringList());
    // withPrimary replaces only the primary and keeps the models as they were.
    EXPECT_EQ(config.withPrimary(QString("x/y")).models(), config.models());

    // TelegramConfig writes its values untrimmed but fromRaw trims them, so the round trip yields
    // t; isComplete needs a non-blank token and admin id.
    const TelegramConfig telegram(" t ", "42", true);
    EXPECT_EQ(telegram.toRaw().dump(), R"({"enabled":true,"bot_token":" t ","admin_id":"42"})");
    EXPECT_EQ(TelegramConfig::fromRaw(telegram.toRaw()), TelegramConfig("t", "42", true));
    EXPECT_TRUE(telegram.isComplete());
    EXPECT_EQ(telegram.withEnabled(false), TelegramConfig(" t ", "42", false));
    EXPECT_FALSE(TelegramConfig("t", "  ", true).isComplete());
    EXPECT_EQ(WeixinConfig(true).toRaw().dump(), R"({"enabled":true})");
}

TEST(ConfigRecords, WrongJsonTypesFailNamingTheKey) {
    // A present value of the wrong JSON type throws ConfigFormatError naming the key, for fields
    // inside model entries too.
    const struct {
        const char* raw;
        const char* key;
        int which;  // 0 model, 1 telegram, 2 weixin
    } cases[] = {
        {R"({"enabled": "true"})", "enabled", 1},
        {R"({"bot_token": 123})", "bot_token", 1},
        {R"({"admin_id": ["1"]})", "admin_id", 1},
        {R"({"enabled": 1})", "enabled", 2},
        {R"({"primary_model": 5})", "primary_model", 0},
        {R"({"models": [{"model": "a", "enabled": "no"}]})", "enabled", 0},
        {R"({"models": [{"model": {"id": "a"}}]})", "model", 0},
        {R"({"provider": false, "model": "x"})", "provider", 0},
    };
    for (const auto& c : cases) {
        const Json raw = Json::parse(c.raw);
        try {
            if (c.which == 0) {
                ModelConfig::fromRaw(raw);
            } else if (c.which == 1) {
                TelegramConfig::fromRaw(raw);
            } else {
                WeixinConfig::fromRaw(raw);
            }
            ADD_FAILURE() << "no error for " << c.raw;
        } catch (const ConfigFormatError& error) {
            EXPECT_TRUE(error.message().contains(c.key)) << error.message().toStdString();
        }
    }
    // Null reads as absent.
    EXPECT_FALSE(TelegramConfig::fromRaw(Json::parse(R"({"enabled": null, "bot_token": null})")).enabled());
}

// hasTelegramConfig is true when enabled is true or the bot token is non-blank; wrong-typed values
// read as false here instead of throwing.
TEST(ConfigRecords, SnapshotGetters) {
    const struct {
        const char* telegram;
        bool expected;
    } telegramCases[] = {
        {R"({})", false},
        {R"({"enabled": true})", true},
        {R"({"enabled": false, "bot_token": " x "})", true},
        {R"({"enabled": false, "bot_token": "  "})", false},
        {R"({"enabled": "yes", "bot_token": 5})", false},
    };
    for (const auto& c : telegramCases) {
        AppConfigSnapshot snapshot;
        snapshot.telegramRaw = Json::parse(c.telegram);
        EXPECT_EQ(snapshot.hasTelegramConfig(), c.expected) << c.telegram;
    }
    AppConfigSnapshot feishu;
    // Only app_id or enabled make a Feishu config count; a bot_token alone does not.
    feishu.feishuRaw = Json::parse(R"({"bot_token": "x"})");
    EXPECT_FALSE(feishu.hasFeishuConfig());
    feishu.feishuRaw = Json::parse(R"({"app_id": "cli_1"})");
    EXPECT_TRUE(feishu.hasFeishuConfig());
    feishu.feishuRaw = Json::parse(R"({"enabled": true})");
    EXPECT_TRUE(feishu.hasFeishuConfig());

    AppConfigSnapshot models;
    // hasModelConfig needs a model and a primary that is empty or names one of the models; the
    // older single-model form counts as well.
    EXPECT_FALSE(models.hasModelConfig());
    models.modelRaw = Json::parse(R"({"primary_model": "a/missing", "models": [{"model": "a/x"}]})");
    EXPECT_FALSE(models.hasModelConfig());
    models.modelRaw = Json::parse(R"({"primary_model": "", "models": [{"model": "a/x"}]})");
    EXPECT_TRUE(models.hasModelConfig());
    models.modelRaw = Json::parse(R"({"provider": "custom", "model": "gpt-4o"})");
    EXPECT_TRUE(models.hasModelConfig());
}
