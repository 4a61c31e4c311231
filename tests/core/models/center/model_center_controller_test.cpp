#include "support/model_center_fixture.h"

#include "core/config/providers/config_providers.h"
#include "core/models/catalog/model_readiness.h"

#include <QDir>

using zanthe::config::RegisteredModelConfig;
using zanthe::models::ModelCenterController;
using zanthe::models::ModelCenterState;
using zanthe::testing::ModelCenterFixture;
using zanthe::testing::await;

namespace {

using zanthe::Outcome;

const Outcome saved = Outcome::success(QStringLiteral("模型已保存。"));

// Two OpenAI models sharing one key, the first primary, the second a fallback.
const QByteArray twoOpenAiModels = R"({
  "primary_model": "openai/gpt-5.4",
  "fallback_models": ["openai/gpt-5-mini"],
  "models": [
    {"provider": "openai", "auth_mode": "api_key", "auth_choice": "openai-api-key", "model": "gpt-5.4",
     "alias": "main", "api_key": "sk-1", "base_url": ""},
    {"provider": "openai", "auth_mode": "api_key", "auth_choice": "openai-api-key", "model": "gpt-5-mini",
     "alias": "mini", "api_key": "sk-1", "base_url": ""}
  ]
})";

QStringList refsOf(const QList<RegisteredModelConfig>& models) {
    QStringList refs;
    for (const auto& model : models) {
        refs << model.modelRef();
    }
    return refs;
}

} // namespace

class ModelCenterControllerTest : public ModelCenterFixture {};

TEST_F(ModelCenterControllerTest, AnEmptyConfigurationOpensTheEditorOnTheFirstProviderInCreateMode) {
    const ModelCenterState state = load();
    EXPECT_EQ(state.selectedProviderId, "vllm");
    EXPECT_EQ(state.selectedAuthChoiceId, "vllm");
    EXPECT_EQ(state.model, "vllm/gpt-5.4");
    EXPECT_FALSE(state.isEditing());
    EXPECT_TRUE(state.selectedPrimaryRef.isEmpty());
}

TEST_F(ModelCenterControllerTest, AStoredConfigurationOpensThePrimaryModelOrElseTheFirst) {
    seed(twoOpenAiModels);
    EXPECT_EQ(load().editingModelRef, "openai/gpt-5.4");

    // A primary that names no model opens the first one; an auth choice the catalog
    // does not know becomes the provider's first choice.
    seed(R"({"primary_model": "x/y", "models": [
      {"provider": "anthropic", "auth_choice": "retired", "model": "claude-opus-4-6", "alias": " a "}]})");
    container.invalidate(zanthe::models::modelCenterControllerProvider);
    const ModelCenterState state = load();
    EXPECT_EQ(state.editingModelRef, "anthropic/claude-opus-4-6");
    EXPECT_EQ(state.selectedAuthChoiceId, "token");
    EXPECT_EQ(state.selectedPrimaryRef, "x/y");
    EXPECT_EQ(state.alias, "a");
}

TEST_F(ModelCenterControllerTest, EditorSwitchesReplaceModelKeyAndUrlButKeepTheAlias) {
    load();
    auto center = controller();
    center.updateAlias("mine");
    center.updateModel("typed");
    center.updateApiKey("k");
    center.updateBaseUrl("http://h/v1");

    center.changeProvider(QString("openai"));
    ModelCenterState state = now();
    EXPECT_EQ(state.selectedAuthChoiceId, "openai-codex");
    EXPECT_EQ(state.model, "openai-codex/gpt-5.4");
    EXPECT_EQ(state.alias, "mine");
    EXPECT_TRUE(state.apiKey.isEmpty());
    EXPECT_TRUE(state.baseUrl.isEmpty());

    center.updateApiKey("k");
    center.changeAuthChoice(QString("openai-api-key"));
    state = now();
    EXPECT_EQ(state.model, "openai/gpt-5.4");
    EXPECT_TRUE(state.apiKey.isEmpty());
    EXPECT_EQ(state.alias, "mine");

    center.changeProvider(std::nullopt);
    center.changeAuthChoice(std::nullopt);
    EXPECT_EQ(now().selectedProviderId, "openai");
    EXPECT_EQ(now().selectedAuthChoiceId, "openai-api-key");
}

// One case of the editor's rules: an editor filled in on top of a stored
// configuration, and what saving it answers.
struct SaveCase {
    const char* name;
    QByteArray stored;
    std::optional<QString> editRef;
    QString provider;
    QString choice;
    QString model;
    QString alias;
    QString apiKey;
    QString baseUrl;
    QString expected;
};

void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveRules : public ModelCenterFixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveRules, AnswerTheFirstBrokenRuleAndWriteNothingThen) {
    const SaveCase& c = GetParam();
    if (!c.stored.isEmpty()) {
        seed(c.stored);
    }
    load();
    auto center = controller();
    if (c.editRef) {
        center.startEditModel(*c.editRef);
        ASSERT_EQ(now().editingModelRef, c.editRef);
    } else {
        center.startCreateModel();
    }
    if (now().selectedProviderId != c.provider) {
        center.changeProvider(c.provider);
    }
    if (now().selectedAuthChoiceId != c.choice) {
        center.changeAuthChoice(c.choice);
    }
    center.updateModel(c.model);
    center.updateAlias(c.alias);
    center.updateApiKey(c.apiKey);
    center.updateBaseUrl(c.baseUrl);
    const QByteArray before = inst.read("config/model.json");

    const Outcome outcome = run(center.saveEditedModel());
    EXPECT_EQ(outcome.message, c.expected);
    EXPECT_EQ(outcome.done, outcome == saved);
    if (outcome != saved) {
        EXPECT_EQ(inst.read("config/model.json"), before);
        EXPECT_EQ(now().model, c.model) << "the editor keeps its input";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ModelCenter, SaveRules,
    ::testing::Values(
        SaveCase{"BlankModelComesFirst", {}, {}, "litellm", "litellm-api-key", "   ", "", "", "", "请先填写主模型。"},
        SaveCase{"BaseUrlBeforeKey", {}, {}, "litellm", "litellm-api-key", "gpt-4o", "", "", "", "当前连接方式需要填写基础地址。"},
        SaveCase{"KeyRequired", {}, {}, "litellm", "litellm-api-key", "gpt-4o", "", " ", "http://h/v1",
                 "当前连接方式需要填写 API Key。"},
        SaveCase{"OptionalKeyMayBeEmpty", {}, {}, "vllm", "vllm", "vllm/x", "", "", "http://h/v1", saved.message},
        SaveCase{"BrowserLoginNeedsOnlyAModel", {}, {}, "openai", "openai-codex", "openai-codex/gpt-5.4", "", "", "",
                 saved.message},
        SaveCase{"AliasTakenAfterTrimming", twoOpenAiModels, {}, "anthropic", "apiKey", "claude", " mini ", "k", "",
                 "模型别名不能重复。"},
        SaveCase{"AliasComparedCaseSensitively", twoOpenAiModels, {}, "anthropic", "apiKey", "claude", "Mini", "k", "",
                 saved.message},
        SaveCase{"EmptyAliasesNeverConflict", R"({"models": [{"provider": "anthropic", "auth_choice": "apiKey",
                 "model": "a", "api_key": "k"}]})", {}, "anthropic", "apiKey", "b", "", "k", "", saved.message},
        SaveCase{"SameReferenceOnlyOnce", twoOpenAiModels, {}, "openai", "openai-api-key", "openai/gpt-5.4", "", "sk-1", "",
                 "同一个 provider/model 只能登记一次。"},
        SaveCase{"SameProviderOtherKey", twoOpenAiModels, {}, "openai", "openai-api-key", "gpt-4o", "", "sk-2", "",
                 "同一服务当前只支持一套连接配置，请保持相同的连接方式、Key 和地址。"},
        SaveCase{"SameProviderOtherChoice", twoOpenAiModels, {}, "openai", "openai-codex", "gpt-4o", "", "", "",
                 "同一服务当前只支持一套连接配置，请保持相同的连接方式、Key 和地址。"},
        SaveCase{"SameProviderSameKeyAroundSpaces", twoOpenAiModels, {}, "openai", "openai-api-key", "gpt-4o", "",
                 "  sk-1 ", "", saved.message},
        SaveCase{"EditingSkipsTheModelItself", twoOpenAiModels, QString("openai/gpt-5-mini"), "openai",
                 "openai-api-key", "gpt-5-mini", "mini", "sk-1", "", saved.message},
        SaveCase{"EditingCannotTakeAnotherReference", twoOpenAiModels, QString("openai/gpt-5-mini"), "openai",
                 "openai-api-key", "gpt-5.4", "mini", "sk-1", "", "同一个 provider/model 只能登记一次。"},
        // Editing one model's key is refused while another model of the provider
        // keeps the old one.
        SaveCase{"EditingOneKeyOfASharedConnection", twoOpenAiModels, QString("openai/gpt-5-mini"), "openai",
                 "openai-api-key", "gpt-5-mini", "mini", "sk-new", "",
                 "同一服务当前只支持一套连接配置，请保持相同的连接方式、Key 和地址。"}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(ModelCenterControllerTest, TheFirstSavedModelIsTrimmedBecomesPrimaryAndStaysInTheEditor) {
    load();
    auto center = controller();
    center.changeProvider(QString("openai"));
    center.changeAuthChoice(QString("openai-api-key"));
    center.updateModel(" gpt-5.4 ");
    center.updateAlias(" main ");
    center.updateApiKey(" sk-secret ");

    EXPECT_EQ(run(center.saveEditedModel()), saved);

    const ModelCenterState state = now();
    EXPECT_EQ(state.editingModelRef, "openai/gpt-5.4");
    EXPECT_EQ(state.selectedPrimaryRef, "openai/gpt-5.4");
    EXPECT_EQ(state.apiKey, "sk-secret");
    const auto stored = storedModelJson();
    EXPECT_EQ(stored, zanthe::json::Json::parse(R"({
      "primary_model": "openai/gpt-5.4", "fallback_models": [],
      "models": [{"provider": "openai", "auth_mode": "api_key", "auth_choice": "openai-api-key",
                  "model": "gpt-5.4", "alias": "main", "api_key": "sk-secret", "base_url": "", "enabled": true}]})"));
    EXPECT_EQ(state.draft, zanthe::config::ModelConfig::fromRaw(stored));
    EXPECT_TRUE(inst.exists("config/openclaw.json"));
}

TEST_F(ModelCenterControllerTest, EveryWriteAppliesToWhatIsOnDiskNotToTheLoadedDraft) {
    seed(twoOpenAiModels);
    load();
    auto center = controller();
    center.startCreateModel();
    center.changeProvider(QString("anthropic"));
    center.changeAuthChoice(QString("apiKey"));
    center.updateModel("claude-x");
    center.updateApiKey("sk-a");
    // Meanwhile another writer (zanthectl, a second window) changes the document.
    inst.write("config/model.json", R"({"primary_model": "openai/gpt-5-mini", "fallback_models": [],
      "models": [{"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-5-mini", "api_key": "sk-1"},
                 {"provider": "mistral", "auth_choice": "mistral-api-key", "model": "m", "api_key": "sk-m"}]})");

    ASSERT_EQ(run(center.saveEditedModel()), saved);
    EXPECT_EQ(refsOf(now().draft.models()), QStringList({"openai/gpt-5-mini", "mistral/m", "anthropic/claude-x"}));
    EXPECT_EQ(now().draft.primaryModelRef(), "openai/gpt-5-mini");
    EXPECT_EQ(now().draft, zanthe::config::ModelConfig::fromRaw(storedModelJson()));

    // A fallback toggled for a model only the other writer knows.
    EXPECT_EQ(run(center.toggleFallback("mistral/m")), Outcome::success("回退模型已更新。"));
    EXPECT_EQ(storedModelJson()["fallback_models"], zanthe::json::Json::parse(R"(["mistral/m"])"));
}

TEST_F(ModelCenterControllerTest, RenamingAModelCarriesItsPrimaryAndFallbackPlacesAndMovesItLast) {
    seed(R"({
      "primary_model": "openai/gpt-5.4",
      "fallback_models": ["openai/gpt-5-mini", "openai/gpt-4o", "openai/gpt-5-mini"],
      "models": [
        {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-5.4", "api_key": "k"},
        {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-5-mini", "api_key": "k"},
        {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-4o", "api_key": "k"}]})");
    load();
    auto center = controller();

    center.startEditModel("openai/gpt-5-mini");
    center.updateModel("gpt-4o-mini");
    ASSERT_EQ(run(center.saveEditedModel()), saved);
    EXPECT_EQ(now().draft.fallbackModelRefs(), QStringList({"openai/gpt-4o-mini", "openai/gpt-4o"}));
    EXPECT_EQ(refsOf(now().draft.models()), QStringList({"openai/gpt-5.4", "openai/gpt-4o", "openai/gpt-4o-mini"}));

    center.startEditModel("openai/gpt-5.4");
    center.updateModel("gpt-5.5");
    ASSERT_EQ(run(center.saveEditedModel()), saved);
    EXPECT_EQ(now().draft.primaryModelRef(), "openai/gpt-5.5");
    EXPECT_EQ(now().selectedPrimaryRef, "openai/gpt-5.5");
    EXPECT_EQ(now().editingModelRef, "openai/gpt-5.5");
    EXPECT_EQ(storedModelJson()["primary_model"], "openai/gpt-5.5");
}

TEST_F(ModelCenterControllerTest, DeletingMovesPrimaryAndEditorToWhatRemains) {
    seed(twoOpenAiModels);
    load();
    auto center = controller();

    // The primary (open in the editor) goes: the remaining model becomes primary
    // and is opened; the new primary stays a fallback.
    EXPECT_EQ(run(center.deleteModel("openai/gpt-5.4")), Outcome::success("模型已删除。"));
    EXPECT_EQ(now().draft.primaryModelRef(), "openai/gpt-5-mini");
    EXPECT_EQ(now().draft.fallbackModelRefs(), QStringList({"openai/gpt-5-mini"}));
    EXPECT_EQ(now().editingModelRef, "openai/gpt-5-mini");

    EXPECT_EQ(run(center.deleteModel("openai/gpt-5-mini")), Outcome::success("模型已删除。"));
    EXPECT_TRUE(now().draft.primaryModelRef().isEmpty());
    EXPECT_TRUE(now().draft.fallbackModelRefs().isEmpty());
    EXPECT_FALSE(now().isEditing());
    EXPECT_EQ(now().model, "vllm/gpt-5.4");
    EXPECT_EQ(storedModelJson()["models"].size(), 0u);
}

TEST_F(ModelCenterControllerTest, DeletingAnotherModelLeavesTheEditorAlone) {
    seed(twoOpenAiModels);
    load();
    auto center = controller();
    center.updateAlias("typing");
    EXPECT_EQ(run(center.deleteModel("openai/gpt-5-mini")), Outcome::success("模型已删除。"));
    EXPECT_EQ(now().editingModelRef, "openai/gpt-5.4");
    EXPECT_EQ(now().alias, "typing");
    EXPECT_TRUE(now().draft.fallbackModelRefs().isEmpty());
}

TEST_F(ModelCenterControllerTest, PrimaryAndFallbackRules) {
    seed(twoOpenAiModels);
    load();
    auto center = controller();

    center.selectPrimary(std::nullopt);
    EXPECT_EQ(run(center.savePrimaryModel()), Outcome::refusal("请先选择默认模型。"));

    // The primary can be neither added to nor taken out of the fallbacks.
    EXPECT_EQ(run(center.toggleFallback("openai/gpt-5.4")), Outcome::refusal("默认模型不需要再加入回退。"));
    EXPECT_EQ(run(center.setPrimaryModel("openai/gpt-5-mini")), Outcome::success("默认模型已保存。"));
    EXPECT_EQ(now().draft.fallbackModelRefs(), QStringList({"openai/gpt-5-mini"})) << "a new primary stays a fallback";
    EXPECT_EQ(run(center.toggleFallback("openai/gpt-5-mini")), Outcome::refusal("默认模型不需要再加入回退。"));

    EXPECT_EQ(run(center.toggleFallback("openai/gpt-5.4")), Outcome::success("回退模型已更新。"));
    EXPECT_EQ(storedModelJson()["fallback_models"], zanthe::json::Json::parse(R"(["openai/gpt-5-mini", "openai/gpt-5.4"])"));
    EXPECT_EQ(run(center.toggleFallback("openai/gpt-5.4")), Outcome::success("回退模型已更新。"));
    EXPECT_EQ(now().draft.fallbackModelRefs(), QStringList({"openai/gpt-5-mini"}));
    EXPECT_EQ(storedModelJson()["primary_model"], "openai/gpt-5-mini");
}

TEST_F(ModelCenterControllerTest, ASavedChangeMakesTheConfigurationSnapshotReread) {
    auto& snapshot = container.watch(zanthe::config::configSnapshotProvider);
    await(container.future(zanthe::config::configSnapshotProvider));
    EXPECT_FALSE(snapshot.value()->hasModelConfig());

    load();
    auto center = controller();
    center.updateBaseUrl("http://127.0.0.1:8000/v1");
    ASSERT_EQ(run(center.saveEditedModel()), saved);
    EXPECT_TRUE(await(container.future(zanthe::config::configSnapshotProvider)).hasModelConfig());
}

TEST_F(ModelCenterControllerTest, AFailedWriteLeavesTheStateAsItWasAndPropagates) {
    seed(twoOpenAiModels);
    load();
    auto center = controller();
    center.startEditModel("openai/gpt-5-mini");
    const ModelCenterState before = now();
    // A folder where the document should be: the write fails.
    QFile::remove(inst.path("config/model.json"));
    QDir().mkpath(inst.path("config/model.json"));

    EXPECT_ANY_THROW(run(center.toggleFallback("openai/gpt-5-mini")));
    EXPECT_ANY_THROW(run(center.deleteModel("openai/gpt-5-mini")));
    EXPECT_EQ(now().draft, before.draft);
    EXPECT_EQ(now().editingModelRef, before.editingModelRef);
}

TEST_F(ModelCenterControllerTest, NothingHappensWhileTheConfigurationCannotBeRead) {
    seed("{ not json");
    EXPECT_ANY_THROW(load());
    auto center = controller();
    center.startCreateModel();
    center.updateModel("x");
    EXPECT_FALSE(center.current().has_value());
    EXPECT_EQ(run(center.saveEditedModel()), Outcome::nothing());
    EXPECT_EQ(run(center.toggleFallback("a/b")), Outcome::nothing());
    EXPECT_EQ(run(center.launchAuth()), Outcome::nothing());
    EXPECT_EQ(inst.read("config/model.json"), "{ not json");
}

TEST_F(ModelCenterControllerTest, InvalidatingReloadsFromDiskAndDropsEditorInput) {
    load();
    controller().updateAlias("unsaved");
    seed(twoOpenAiModels);
    container.invalidate(zanthe::models::modelCenterControllerProvider);
    const ModelCenterState state = load();
    EXPECT_EQ(state.draft.models().size(), 2);
    EXPECT_EQ(state.alias, "main");
}

TEST_F(ModelCenterControllerTest, ALoginThatCannotStartIsReportedWithItsReason) {
    load();
    auto center = controller();
    center.changeProvider(QString("openai"));
    EXPECT_EQ(run(center.launchAuth()), Outcome::refusal("启动认证流程失败：未找到可用的 Node 运行时。"));
}

TEST(ModelReadiness, FollowsWhatTheAuthChoiceNeeds) {
    struct Case {
        QString provider, choice, model, key, url;
        bool ready;
    };
    const Case cases[] = {
        {"openai", "openai-api-key", "gpt", "k", "", true},
        {"openai", "openai-api-key", "gpt", " ", "", false},
        {"openai", "openai-api-key", " ", "k", "", false},
        {"openai", "openai-codex", "gpt", "", "", true},  // a login is not looked for
        {"vllm", "vllm", "m", "", "http://h/v1", true},
        {"vllm", "vllm", "m", "", "", false},
        {"litellm", "litellm-api-key", "m", "", "http://h/v1", false},
        {"copilot", "copilot-proxy", "m", "", "http://h/v1", true},
        {"ollama", "ollama", "m", "", "", true},
        {"anthropic", "unknown", "m", "", "", true},  // falls back to the "token" login
    };
    for (const Case& c : cases) {
        const RegisteredModelConfig model(c.provider, "", c.choice, c.model, "", c.key, c.url, true);
        EXPECT_EQ(zanthe::models::isModelReady(model), c.ready) << c.provider.toStdString() << " "
                                                                       << c.choice.toStdString();
    }
}
