/*
 * Pins down the static model catalog: the provider list and its order, each provider's
 * authentication choices and their flags, the defaults taken for unknown ids, and the suggested
 * model references per choice or key. Lookups by id never fail in these cases. An unknown provider
 * or choice resolves to a default entry, so the tests compare resolved ids rather than expect
 * errors.
 */
#include "core/models/catalog/model_catalog.h"
#include "support/qt_printers.h"

#include <QSet>

#include <gtest/gtest.h>

using zanthe::models::ModelCatalog;
using zanthe::models::suggestedModelsForKey;

TEST(ModelCatalog, ProvidersInDropdownOrderEachWithChoices) {
    // The ids gathered in catalog order are compared to this whole list, so adding or moving a
    // provider means updating it here.
    const QStringList expected{"vllm",    "sglang",      "openai",  "anthropic",   "google",     "mistral",
                               "huggingface", "zai",     "vercel-ai-gateway", "litellm", "ollama", "minimax",
                               "moonshot", "qwen",       "modelstudio", "openrouter", "copilot"};
    QStringList ids;
    for (const auto& provider : ModelCatalog::providers()) {
        ids << provider.id;
        EXPECT_FALSE(provider.authChoices.isEmpty()) << provider.id.toStdString();
        // Collects the choice ids already seen for this provider, so a duplicate id fails the
        // test.
        QSet<QString> choiceIds;
        for (const auto& choice : provider.authChoices) {
            EXPECT_FALSE(choiceIds.contains(choice.id)) << choice.id.toStdString();
            choiceIds.insert(choice.id);
            // Every choice has suggestions: a fresh editor starts from the first one.
            EXPECT_FALSE(ModelCatalog::suggestedModels(provider.id, choice.id).isEmpty()) << choice.id.toStdString();
        }
    }
    EXPECT_EQ(ids, expected);
}

TEST(ModelCatalog, UnknownOrBlankIdsFallBack) {
    // Each row is a provider, a requested choice id and the id it should resolve to. Blank choices
    // and ids the provider lacks give that provider's default choice: anthropic gives token, and
    // openai gives openai-codex, because apiKey is not an openai choice. Ids match exactly, so a
    // leading space or different case is not forgiven. An unknown provider falls back to vllm and
    // its choice.
    const struct {
        QString provider;
        QString choice;
        QString expectedChoice;
    } cases[] = {
        {"anthropic", "", "token"},
        {"anthropic", "  ", "token"},
        {"anthropic", "apiKey", "apiKey"},
        {"openai", "apiKey", "openai-codex"},
        {"nobody", "apiKey", "vllm"},
        {"OpenAI", "openai-api-key", "vllm"},
        {"copilot", " copilot-proxy", "github-copilot"},
        {"copilot", "copilot-proxy", "copilot-proxy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModelCatalog::authChoiceById(c.provider, c.choice).id, c.expectedChoice)
            << c.provider.toStdString() << " / '" << c.choice.toStdString() << "'";
    }
    EXPECT_EQ(ModelCatalog::providerById("").id, "vllm");
    // Provider ids are not trimmed either: the trailing space misses moonshot and lands on the
    // default provider.
    EXPECT_EQ(ModelCatalog::providerById("moonshot ").id, "vllm");
    EXPECT_EQ(ModelCatalog::providerById("qwen").name, QString::fromUtf8("通义千问"));
}

TEST(ModelCatalog, ChoiceBehaviourFlags) {
    // litellm is a custom endpoint that needs both a key and a base URL, and it names its key's
    // environment variable.
    const auto& litellm = ModelCatalog::authChoiceById("litellm", "litellm-api-key");
    EXPECT_EQ(litellm.mode, "custom_endpoint");
    EXPECT_EQ(litellm.envVar, "LITELLM_API_KEY");
    EXPECT_TRUE(litellm.requiresApiKey && litellm.requiresBaseUrl && !litellm.apiKeyOptional);

    const auto& proxy = ModelCatalog::authChoiceById("copilot", "copilot-proxy");
    EXPECT_TRUE(proxy.requiresBaseUrl && !proxy.requiresApiKey && !proxy.apiKeyOptional);
    EXPECT_TRUE(proxy.envVar.isEmpty());

    const auto& login = ModelCatalog::authChoiceById("copilot", "github-copilot");
    EXPECT_EQ(login.mode, "browser_auth");
    EXPECT_EQ(login.commandKind, "github-copilot-login");
    EXPECT_EQ(login.authProvider, "github-copilot");

    // A choice can carry a command kind while naming no auth provider.
    const auto& token = ModelCatalog::authChoiceById("anthropic", "token");
    EXPECT_EQ(token.commandKind, "anthropic-setup-token");
    EXPECT_TRUE(token.authProvider.isEmpty());

    EXPECT_EQ(ModelCatalog::authChoiceById("minimax", "minimax-api-key-cn").label, QString::fromUtf8("API Key（中国区）"));
    EXPECT_TRUE(ModelCatalog::authChoiceById("vllm", "vllm").apiKeyOptional);
}

// An empty choice uses the provider's own list, as with openai/gpt-5.4, rather than the default
// choice's list. A choice with its own list uses it, anthropic's token reuses the provider key's
// list, and a choice id that matches nothing gives no suggestions at all.
TEST(ModelCatalog, SuggestionsByChoiceThenProvider) {
    EXPECT_EQ(ModelCatalog::suggestedModels("openai", "").front(), "openai/gpt-5.4");
    EXPECT_EQ(ModelCatalog::suggestedModels("openai", "openai-codex").front(), "openai-codex/gpt-5.4");
    EXPECT_EQ(ModelCatalog::suggestedModels("anthropic", "token"), suggestedModelsForKey("anthropic"));
    EXPECT_TRUE(ModelCatalog::suggestedModels("openai", " openai-api-key").isEmpty());
    EXPECT_TRUE(suggestedModelsForKey("custom").isEmpty());
    EXPECT_EQ(suggestedModelsForKey("kimi-code-api-key"), QStringList{"kimi-coding/k2p5"});
    EXPECT_EQ(suggestedModelsForKey("huggingface").size(), 7);
    EXPECT_EQ(suggestedModelsForKey("ollama").back(), "ollama/qwen2.5-coder:32b");
}
