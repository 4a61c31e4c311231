/*
 * Holds the built-in table of providers with their ways of connecting, and a table of suggested
 * model references. Each table is built on first use into a function-local static. The choice
 * helper turns a compact row of C strings and Needs flags into an AuthChoiceDef, and
 * buildSuggestions files each model list under auth choice ids and provider ids. ModelCatalog's
 * lookups search the provider table linearly and fall back to first entries instead of failing.
 */
#include "core/models/catalog/model_catalog.h"

#include <QHash>

namespace zanthe::models {

namespace {

// Bit flags combined with | in each row. Each flag sets one bool of AuthChoiceDef, as the trailing
// notes name, and needsNothing leaves all three false.
enum Needs : unsigned {
    needsNothing = 0,
    needsKey = 1,     // requiresApiKey
    keyOptional = 2,  // apiKeyOptional
    needsUrl = 4,     // requiresBaseUrl
};

// Every string is read as UTF-8, so the Chinese labels keep their characters; authProvider and
// commandKind default to empty. For example, needs = keyOptional | needsUrl (2 | 4 = 6) gives
// requiresApiKey false, apiKeyOptional true and requiresBaseUrl true.
AuthChoiceDef choice(const char* id, const char* label, const char* description, const char* mode,
                     const char* envVar, unsigned needs, const char* authProvider = "",
                     const char* commandKind = "") {
    return AuthChoiceDef{
        QString::fromUtf8(id),
        QString::fromUtf8(label),
        QString::fromUtf8(description),
        QString::fromUtf8(mode),
        QString::fromUtf8(envVar),
        (needs & needsKey) != 0,
        (needs & keyOptional) != 0,
        (needs & needsUrl) != 0,
        QString::fromUtf8(authProvider),
        QString::fromUtf8(commandKind),
    };
}

// Order matters here. The first row is the fallback of providerById and the default for a new
// model, and within each row the first choice is that provider's default. Every row has at least
// one choice, and authChoiceById relies on that when it calls front().
QList<ProviderDef> buildProviders() {
    return {
        {"vllm", "vllm",
         {choice("vllm", "基础地址 + 模型", "需要填写基础地址，API Key 可选。", "custom_endpoint", "VLLM_API_KEY",
                 keyOptional | needsUrl)}},
        {"sglang", "SGLang",
         {choice("sglang", "基础地址 + 模型", "需要 SGLang 服务地址，API Key 可选。", "custom_endpoint",
                 "SGLANG_API_KEY", keyOptional | needsUrl)}},
        {"openai", "OpenAI",
         {choice("openai-codex", "ChatGPT 登录", "通过浏览器登录 ChatGPT，适合不想手填 API Key 的用户。",
                 "browser_auth", "", needsNothing, "openai-codex", "models-auth-login"),
          choice("openai-api-key", "API Key", "填写标准 OpenAI API Key。", "api_key", "OPENAI_API_KEY", needsKey)}},
        {"anthropic", "Anthropic",
         {choice("token", "setup-token", "先运行 setup-token，再同步到这里。", "setup_token", "", needsNothing, "",
                 "anthropic-setup-token"),
          choice("apiKey", "API Key", "填写标准 Anthropic API Key。", "api_key", "ANTHROPIC_API_KEY", needsKey)}},
        {"google", "Google",
         {choice("gemini-api-key", "Gemini API Key", "使用标准 Gemini API Key。", "api_key", "GEMINI_API_KEY", needsKey),
          choice("google-gemini-cli", "Google 登录", "通过浏览器登录 Google 完成认证。", "browser_auth", "", needsNothing,
                 "google-gemini-cli", "models-auth-login")}},
        {"mistral", "Mistral",
         {choice("mistral-api-key", "API Key", "使用标准 Mistral API Key。", "api_key", "MISTRAL_API_KEY", needsKey)}},
        {"huggingface", "Hugging Face",
         {choice("huggingface-api-key", "API Key", "使用 HF_TOKEN 或 HUGGINGFACE_HUB_TOKEN。", "api_key",
                 "HUGGINGFACE_HUB_TOKEN", needsKey)}},
        {"zai", "Z.AI",
         {choice("zai-api-key", "API Key", "使用标准 ZAI_API_KEY。", "api_key", "ZAI_API_KEY", needsKey)}},
        {"vercel-ai-gateway", "Vercel AI Gateway",
         {choice("ai-gateway-api-key", "API Key", "使用 AI_GATEWAY_API_KEY。", "api_key", "AI_GATEWAY_API_KEY",
                 needsKey)}},
        {"litellm", "LiteLLM",
         {choice("litellm-api-key", "API Key", "需要 LiteLLM 网关地址和 API Key。", "custom_endpoint",
                 "LITELLM_API_KEY", needsKey | needsUrl)}},
        {"ollama", "Ollama",
         {choice("ollama", "本地运行", "默认使用本地 Ollama 服务。", "local_runtime", "", needsNothing)}},
        {"minimax", "MiniMax",
         {choice("minimax-portal", "Portal 登录", "通过浏览器登录 MiniMax Portal。", "browser_auth", "", needsNothing,
                 "minimax-portal", "models-auth-login"),
          choice("minimax-api", "API Key", "使用标准 API Key。", "api_key", "MINIMAX_API_KEY", needsKey),
          choice("minimax-api-key-cn", "API Key（中国区）", "使用中国区 API Key。", "api_key", "MINIMAX_API_KEY",
                 needsKey)}},
        {"moonshot", "Moonshot / Kimi",
         {choice("moonshot-api-key", "API Key（全球）", "Kimi 全球站 API Key。", "api_key", "MOONSHOT_API_KEY", needsKey),
          choice("moonshot-api-key-cn", "API Key（中国区）", "Kimi 中国站 API Key。", "api_key", "MOONSHOT_API_KEY",
                 needsKey),
          choice("kimi-code-api-key", "Kimi Code", "适合订阅版 Kimi Code。", "api_key", "KIMI_CODE_API_KEY", needsKey)}},
        {"qwen", QString::fromUtf8("通义千问"),
         {choice("qwen-portal", "Portal 登录", "通过浏览器登录通义千问。", "browser_auth", "", needsNothing, "qwen-portal",
                 "models-auth-login")}},
        {"modelstudio", QString::fromUtf8("阿里云百炼"),
         {choice("modelstudio-api-key-cn", "API Key（中国区）", "使用百炼中国区 API Key。", "api_key",
                 "MODELSTUDIO_API_KEY", needsKey),
          choice("modelstudio-api-key", "API Key（全球）", "使用百炼全球站 API Key。", "api_key",
                 "MODELSTUDIO_API_KEY", needsKey)}},
        {"openrouter", "OpenRouter",
         {choice("openrouter-api-key", "API Key", "使用标准 OpenRouter API Key。", "api_key", "OPENROUTER_API_KEY",
                 needsKey)}},
        {"copilot", "Copilot",
         {choice("github-copilot", "GitHub 登录", "通过 GitHub 设备码或网页登录。", "browser_auth", "", needsNothing,
                 "github-copilot", "github-copilot-login"),
          choice("copilot-proxy", "本地代理", "适合已准备好本地代理地址的用户。", "custom_endpoint", "", needsUrl)}},
    };
}

// Each list is stored under several keys: the auth choice ids of one provider and, usually, the
// provider id itself, so a blank auth choice still finds suggestions. A choice can also have a
// list of its own apart from its provider's, as kimi-code-api-key does. insert overwrites, so a
// key named twice would keep the later list.
QHash<QString, QStringList> buildSuggestions() {
    QHash<QString, QStringList> table;
    const auto add = [&table](std::initializer_list<const char*> keys, const QStringList& models) {
        for (const char* key : keys) {
            table.insert(QString::fromUtf8(key), models);
        }
    };
    add({"vllm"}, {"vllm/gpt-5.4"});
    add({"sglang"}, {"sglang/qwen3-coder"});
    add({"openai-codex"},
        {"openai-codex/gpt-5.4", "openai-codex/gpt-5.3-codex", "openai-codex/gpt-5.3-codex-spark",
         "openai-codex/gpt-5.2-codex", "openai-codex/gpt-5.1-codex"});
    add({"openai-api-key", "openai"},
        {"openai/gpt-5.4", "openai/gpt-5.4-pro", "openai/gpt-5.2", "openai/gpt-5-mini", "openai/gpt-5.1-codex"});
    add({"token", "apiKey", "anthropic"}, {"anthropic/claude-opus-4-6", "anthropic/claude-sonnet-4-5"});
    add({"gemini-api-key", "google-gemini-cli", "google"},
        {"google/gemini-3.1-pro-preview", "google/gemini-3-flash-preview"});
    add({"minimax-portal", "minimax-api", "minimax-api-key-cn", "minimax"},
        {"minimax/MiniMax-M2.5", "minimax/MiniMax-M2.5-highspeed"});
    add({"mistral-api-key", "mistral"}, {"mistral/mistral-large-latest"});
    add({"huggingface-api-key", "huggingface"},
        {"huggingface/deepseek-ai/DeepSeek-R1", "huggingface/deepseek-ai/DeepSeek-V3.2", "huggingface/Qwen/Qwen3-8B",
         "huggingface/Qwen/Qwen2.5-7B-Instruct", "huggingface/Qwen/Qwen3-32B", "huggingface/zai-org/GLM-4.7",
         "huggingface/moonshotai/Kimi-K2.5"});
    add({"zai-api-key", "zai"}, {"zai/glm-5"});
    add({"ai-gateway-api-key", "vercel-ai-gateway"},
        {"vercel-ai-gateway/anthropic/claude-opus-4.6", "vercel-ai-gateway/openai/gpt-5.4"});
    add({"litellm-api-key", "litellm"}, {"litellm/claude-opus-4-6", "litellm/gpt-4o"});
    add({"moonshot-api-key", "moonshot-api-key-cn", "moonshot"},
        {"moonshot/kimi-k2.5", "moonshot/kimi-k2-0905-preview", "moonshot/kimi-k2-turbo-preview",
         "moonshot/kimi-k2-thinking", "moonshot/kimi-k2-thinking-turbo"});
    add({"kimi-code-api-key"}, {"kimi-coding/k2p5"});
    add({"qwen-portal", "qwen"}, {"qwen-portal/coder-model", "qwen-portal/vision-model"});
    add({"modelstudio-api-key", "modelstudio-api-key-cn", "modelstudio"},
        {"modelstudio/qwen3.5-plus", "modelstudio/qwen3-max-2026-01-23", "modelstudio/qwen3-coder-next",
         "modelstudio/qwen3-coder-plus"});
    add({"openrouter-api-key", "openrouter"}, {"openrouter/anthropic/claude-sonnet-4-5"});
    add({"github-copilot", "copilot-proxy", "copilot"}, {"github-copilot/gpt-4o"});
    add({"ollama"},
        {"ollama/glm-4.7-flash", "ollama/kimi-k2.5:cloud", "ollama/minimax-m2.5:cloud", "ollama/glm-5:cloud",
         "ollama/llama3.3", "ollama/qwen2.5-coder:32b"});
    return table;
}

} // namespace

// The table is initialized once, even under concurrent first calls, as C++ guarantees for
// function-local statics. It is returned by reference, so the ProviderDef and AuthChoiceDef
// references handed out by the lookups stay valid while the program runs.
const QList<ProviderDef>& modelCatalogProviders() {
    static const QList<ProviderDef> providers = buildProviders();
    return providers;
}

// QHash::value returns an empty list for a key not in the table, for example an unknown provider
// id.
QStringList suggestedModelsForKey(const QString& key) {
    static const QHash<QString, QStringList> suggestions = buildSuggestions();
    return suggestions.value(key);
}

// An id that differs in case or has surrounding spaces matches nothing and gets the first provider
// rather than an error.
const ProviderDef& ModelCatalog::providerById(const QString& providerId) {
    const QList<ProviderDef>& all = modelCatalogProviders();
    for (const ProviderDef& provider : all) {
        if (provider.id == providerId) {
            return provider;
        }
    }
    return all.front();
}

// The fallback goes through the provider. An unknown provider id first becomes the first provider,
// and the choice is then searched only within that provider. For example, ("nope", "apiKey") gives
// the first provider's first choice, because "apiKey" is not among that provider's choices.
const AuthChoiceDef& ModelCatalog::authChoiceById(const QString& providerId, const QString& authChoiceId) {
    const ProviderDef& provider = providerById(providerId);
    // The id is trimmed only to test for blankness; a non-blank id is compared untrimmed, so "
    // apiKey" matches nothing.
    if (!authChoiceId.trimmed().isEmpty()) {
        for (const AuthChoiceDef& choice : provider.authChoices) {
            if (choice.id == authChoiceId) {
                return choice;
            }
        }
    }
    return provider.authChoices.front();
}

// A non-blank auth choice id is used even when no suggestion list is filed under it. The result is
// then empty rather than the provider's list, and the key passed on is untrimmed.
QStringList ModelCatalog::suggestedModels(const QString& providerId, const QString& authChoiceId) {
    return suggestedModelsForKey(authChoiceId.trimmed().isEmpty() ? providerId : authChoiceId);
}

} // namespace zanthe::models
