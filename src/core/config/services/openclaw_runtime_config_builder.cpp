/*
 * Builds the runtime's openclaw.json from the channel documents and the model configuration, and
 * merges the result into the existing file so that keys Zanthe does not manage survive.
 * planRuntimeFile reads the existing file, recording text it cannot parse. It then calls
 * buildConfigMap for the gateway, agents, models and channels sections and folds them in with
 * mergeSections. commitRuntimeFile creates the folders, keeps the unparsable text and writes the
 * file. Keeping planning separate from committing lets a caller build everything before writing
 * anything. Enabled models are deduplicated by reference and then feed the primary model, the
 * fallbacks, the aliases and the per-provider entries.
 */
#include "core/config/services/openclaw_runtime_config_builder.h"

#include "core/config/models/config_format_error.h"
#include "core/config/models/raw_fields.h"
#include "core/config/services/config_files.h"
#include "core/json/ordered_json_parser.h"
#include "core/models/catalog/model_catalog.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <optional>


namespace zanthe::config {

namespace {

using json::Json;

// Written as gateway.port on every build.
constexpr int kGatewayPort = 18789;
// The primary model reference when no model is enabled.
constexpr auto kDefaultPrimaryModel = "openai/gpt-4o";

std::string utf8(const QString& text) { return text.toStdString(); }

void makeFolder(const QString& path) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(path)) {
        throw FileSystemError(QStringLiteral("无法创建文件夹 %1").arg(path));
    }
}

bool isBlank(const QByteArray& text) { return text.trimmed().isEmpty(); }

// Auth mode "none" is safe only on the loopback interface; runtimes that detect a
// container would otherwise listen on every interface.
Json gatewaySection() {
    Json gateway = Json::object();
    gateway["mode"] = "local";
    gateway["port"] = kGatewayPort;
    gateway["bind"] = "loopback";
    gateway["auth"] = Json::object({{"mode", "none"}});
    return gateway;
}

Json allowFromAdmin(const QString& adminId) { return Json::array({utf8(adminId)}); }

std::optional<Json> telegramSection(const Json& raw) {
    const QString token = readText(raw, "bot_token").trimmed();
    const QString adminId = readText(raw, "admin_id").trimmed();
    // The section is built only when the channel is enabled and a token is present; the admin id
    // is optional. Without a section, mergeChannels removes the whole telegram channel from the
    // file.
    if (!readFlag(raw, "enabled", false) || token.isEmpty()) {
        return std::nullopt;
    }
    Json section = Json::object();
    section["enabled"] = true;
    section["botToken"] = utf8(token);
    section["dmPolicy"] = "pairing";
    section["groupPolicy"] = "allowlist";
    section["streaming"] = "partial";
    // The "*" key applies requireMention to every group.
    section["groups"] = Json::object({{"*", Json::object({{"requireMention", true}})}});
    if (!adminId.isEmpty()) {
        section["allowFrom"] = allowFromAdmin(adminId);
    }
    return section;
}

std::optional<Json> feishuSection(const Json& raw) {
    const QString appId = readText(raw, "app_id").trimmed();
    const QString appSecret = readText(raw, "app_secret").trimmed();
    const QString adminId = readText(raw, "admin_id").trimmed();
    // An app id and an app secret are both required; an admin id only adds allowFrom.
    if (!readFlag(raw, "enabled", false) || appId.isEmpty() || appSecret.isEmpty()) {
        return std::nullopt;
    }
    Json account = Json::object();
    account["appId"] = utf8(appId);
    account["appSecret"] = utf8(appSecret);
    Json section = Json::object();
    section["enabled"] = true;
    section["connectionMode"] = "websocket";
    section["defaultAccount"] = "default";
    // A single account named "default", which matches defaultAccount.
    section["accounts"] = Json::object({{"default", std::move(account)}});
    if (!adminId.isEmpty()) {
        section["allowFrom"] = allowFromAdmin(adminId);
    }
    return section;
}

// Only with the plug-in installed: the runtime refuses a configuration naming an
// unknown channel. A switched-off channel says so, or the plug-in keeps running its
// accounts.
std::optional<Json> weixinSection(const Json& raw, bool pluginInstalled) {
    // Read before the plug-in check, so a value of the wrong type throws ConfigFormatError even
    // when the plug-in is absent.
    const bool enabled = readFlag(raw, "enabled", false);
    if (!pluginInstalled) {
        return std::nullopt;
    }
    Json section = Json::object();
    // A switched-off channel is still emitted, with enabled false.
    section["enabled"] = enabled;
    // Because accounts is a managed key, the merge replaces any accounts already in the file with
    // this empty object.
    section["accounts"] = Json::object();
    return section;
}

// Every provider model gets the same metadata: zero costs, text input only, a 128000-token context
// window and 8192 maximum tokens.
Json providerModelEntry(const QString& id) {
    Json cost = Json::object();
    cost["input"] = 0;
    cost["output"] = 0;
    cost["cacheRead"] = 0;
    cost["cacheWrite"] = 0;
    Json entry = Json::object();
    entry["id"] = utf8(id);
    entry["name"] = utf8(id);
    entry["reasoning"] = false;
    entry["input"] = Json::array({"text"});
    entry["cost"] = std::move(cost);
    entry["contextWindow"] = 128000;
    entry["maxTokens"] = 8192;
    return entry;
}

// Sets every key of `from` on `into` (a key there keeps its place, a new one goes
// to the end).
void setKeys(Json& into, const Json& from) {
    for (const auto& [key, value] : from.items()) {
        into[key] = value;
    }
}

Json objectOr(const Json& parent, const char* key) {
    // A copy of the child is returned. A missing child, or one that is not an object, gives an
    // empty object.
    if (parent.is_object()) {
        if (const auto found = parent.find(key); found != parent.end() && found->is_object()) {
            return *found;
        }
    }
    return Json::object();
}

Json mergeGateway(const Json& existing, const Json& built) {
    Json gateway = existing.is_object() ? existing : Json::object();
    for (const auto& [key, value] : built.items()) {
        // auth is merged key by key. Every other gateway key built here overwrites the file's
        // value. An existing auth of mode "token" with a token becomes mode "none" and keeps the
        // token.
        if (key == "auth") {
            Json auth = objectOr(gateway, "auth");
            setKeys(auth, value);  // auth.token and the rest stay
            gateway["auth"] = std::move(auth);
        } else {
            gateway[key] = value;
        }
    }
    return gateway;
}

Json mergeAgents(const Json& existing, const Json& built) {
    Json agents = existing.is_object() ? existing : Json::object();
    Json defaults = objectOr(agents, "defaults");
    // Only agents.defaults is touched. Other agent keys, and defaults keys the build does not set,
    // stay as they are.
    setKeys(defaults, built["defaults"]);
    agents["defaults"] = std::move(defaults);
    return agents;
}

// Entries under catalog provider ids are Zanthe's: those the build no longer makes
// are removed (with their keys); entries under other ids are the user's.
std::optional<Json> mergeModels(const Json& existing, const Json* built) {
    // Remembered so that an existing empty models object is kept rather than removed.
    const bool hadSection = existing.is_object();
    Json section = hadSection ? existing : Json::object();
    Json providers = objectOr(section, "providers");
    for (const models::ProviderDef& provider : models::ModelCatalog::providers()) {
        const std::string id = utf8(provider.id);
        // Catalog provider entries that the build does not produce are erased, all of them when
        // `built` is null. An "openai" entry stays only while an enabled openai model has a base
        // URL.
        if (!built || !(*built)["providers"].contains(id)) {
            providers.erase(id);
        }
    }
    if (built) {
        setKeys(providers, (*built)["providers"]);
    }
    if (!providers.empty()) {
        section["providers"] = std::move(providers);
    } else {
        section.erase("providers");
    }
    // None tells the caller to erase "models". For example, existing {"providers":{"openai":…}}
    // with a null build loses its providers and becomes empty, so the section is removed. An
    // existing {} has nothing removed and is returned as {}.
    if (section.empty() && !(hadSection && existing.empty())) {
        return std::nullopt;
    }
    return section;
}

// The channels Zanthe manages, with every key it may write into them.
struct ManagedChannel {
    const char* name;
    // Every key the builders can set for the channel; a listed key the build omits is removed from
    // the file.
    std::initializer_list<const char*> keys;
};
const ManagedChannel kManagedChannels[] = {
    {"telegram", {"enabled", "botToken", "dmPolicy", "groupPolicy", "streaming", "groups", "allowFrom"}},
    {"feishu", {"enabled", "connectionMode", "defaultAccount", "accounts", "allowFrom"}},
    {"openclaw-weixin", {"enabled", "accounts"}},
};

Json mergeChannels(const Json& existing, const Json& built) {
    Json channels = existing.is_object() ? existing : Json::object();
    for (const ManagedChannel& channel : kManagedChannels) {
        // A channel absent from the build is removed whole, including keys Zanthe does not manage.
        if (!built.contains(channel.name)) {
            channels.erase(channel.name);  // switched off
            continue;
        }
        Json section = objectOr(channels, channel.name);
        for (const char* key : channel.keys) {
            // A managed key the build no longer sets is removed; for example, allowFrom goes when
            // the admin id is cleared. Unmanaged keys stay.
            if (!built[channel.name].contains(key)) {
                section.erase(key);
            }
        }
        setKeys(section, built[channel.name]);
        channels[channel.name] = std::move(section);
    }
    return channels;
}

} // namespace

QCoro::Task<> OpenClawRuntimeConfigBuilder::writeRuntimeFiles(Json feishuRaw, ModelConfig modelConfig,
                                                              project::ProjectPaths paths, Json telegramRaw,
                                                              bool weixinPluginInstalled, Json weixinRaw) const {
    // Plans and commits with no suspension between the two steps. The copy path that
    // commitRuntimeFile returns is not passed on.
    const RuntimeConfigPlan plan =
        planRuntimeFile(feishuRaw, modelConfig, paths, telegramRaw, weixinPluginInstalled, weixinRaw);
    commitRuntimeFile(paths, plan);
    co_return;
}

RuntimeConfigPlan OpenClawRuntimeConfigBuilder::planRuntimeFile(const Json& feishuRaw, const ModelConfig& modelConfig,
                                                                const project::ProjectPaths& paths,
                                                                const Json& telegramRaw, bool weixinPluginInstalled,
                                                                const Json& weixinRaw) {
    RuntimeConfigPlan plan;
    // unusableContent is filled only when the file has text that cannot be used as an object.
    Json existing = _readExistingConfig(paths.openClawJson5(), &plan.unusableContent);
    const Json built =
        buildConfigMap(feishuRaw, modelConfig, paths, telegramRaw, weixinPluginInstalled, weixinRaw);
    plan.document = mergeSections(std::move(existing), built);
    return plan;
}

std::optional<QString> OpenClawRuntimeConfigBuilder::commitRuntimeFile(const project::ProjectPaths& paths,
                                                                       const RuntimeConfigPlan& plan) {
    // The config folder is created owner-only; the workspace folder is created with mkpath's
    // default mode.
    makeOwnerOnlyFolder(paths.configDir());
    makeFolder(paths.workspaceDir());
    const QString target = resolveWritablePath(paths.openClawJson5(), paths.root());
    // A file the runtime may read but we cannot (JSON5 comments, a stray comma) is
    // replaced; its text is kept beside it so that nothing the user wrote is lost.
    std::optional<QString> copy;
    if (!plan.unusableContent.isEmpty()) {
        // The copy is named after the openclaw.json path itself, even when that path is a link to
        // another file.
        copy = keepUnusableCopy(paths.openClawJson5(), plan.unusableContent);
    }
    // Owner-only, since the file carries bot tokens, app secrets and API keys.
    json::writeJsonDocument(target, plan.document, json::Access::ownerOnly);
    return copy;
}

Json OpenClawRuntimeConfigBuilder::_readExistingConfig(const QString& path, QByteArray* unusableContent) {
    // A FIFO, a device or an oversized file is refused here, unread.
    const std::optional<QByteArray> text = json::readDocumentText(path);
    // A missing or blank file reads as an empty object and leaves unusableContent empty, so no
    // copy is kept.
    if (!text || isBlank(*text)) {
        return Json::object();
    }
    try {
        Json value = json::parseOrderedJson(*text);  // this file may be large
        if (value.is_object()) {
            return value;
        }
    } catch (const Json::exception&) {
        // Not JSON: treated as empty, like a file whose top level is not an object.
    } catch (const json::DocumentRefused&) {
        // Nested too deep: the same.
    }
    // Reached when the text does not parse, is nested too deep, or parses to something other than
    // an object, such as an array.
    if (unusableContent) {
        *unusableContent = *text;
    }
    return Json::object();
}

Json OpenClawRuntimeConfigBuilder::mergeSections(Json existing, const Json& built) {
    if (!existing.is_object()) {
        existing = Json::object();
    }
    // A null value returned for absent keys; each merge helper treats a value that is not an
    // object as empty.
    const Json none;
    const auto existingValue = [&existing, &none](const char* key) -> const Json& {
        const auto found = existing.find(key);
        return found == existing.end() ? none : *found;
    };
    existing["gateway"] = mergeGateway(existingValue("gateway"), built["gateway"]);
    existing["agents"] = mergeAgents(existingValue("agents"), built["agents"]);
    // The build has no "models" key when no enabled model has a base URL.
    const Json* builtModels = built.contains("models") ? &built["models"] : nullptr;
    if (std::optional<Json> models = mergeModels(existingValue("models"), builtModels)) {
        existing["models"] = std::move(*models);
    } else {
        existing.erase("models");
    }
    // channels is always written, as an empty object when no channel is managed or kept.
    existing["channels"] = mergeChannels(existingValue("channels"), built["channels"]);
    return existing;
}

Json OpenClawRuntimeConfigBuilder::buildConfigMap(const Json& feishuRaw, const ModelConfig& modelConfig,
                                                   const project::ProjectPaths& paths, const Json& telegramRaw,
                                                   bool weixinPluginInstalled, const Json& weixinRaw) {
    const QList<RegisteredModelConfig> enabled = _collectEnabledModels(modelConfig);
    // A configured primary counts only if it is enabled; otherwise the first enabled reference is
    // used, and "openai/gpt-4o" is used when nothing is enabled.
    const QString primary = _resolvePrimaryModelRef(modelConfig, enabled);
    const QStringList fallbacks = _resolveFallbackModelRefs(modelConfig, enabled, primary);

    Json model = Json::object();
    model["primary"] = utf8(primary);
    if (!fallbacks.isEmpty()) {
        Json list = Json::array();
        for (const QString& ref : fallbacks) {
            list.push_back(utf8(ref));
        }
        model["fallbacks"] = std::move(list);
    }
    Json aliases = Json::object();
    for (const RegisteredModelConfig& entry : enabled) {
        const QString alias = entry.alias().trimmed();
        // Every enabled model gets an entry under agents.defaults.models, keyed by its reference.
        // The entry is an empty object when the model has no alias.
        aliases[utf8(entry.modelRef())] = alias.isEmpty() ? Json::object() : Json::object({{"alias", utf8(alias)}});
    }
    Json defaults = Json::object();
    defaults["workspace"] = utf8(QDir(paths.workspaceDir()).absolutePath());
    defaults["model"] = std::move(model);
    defaults["models"] = std::move(aliases);

    Json channels = Json::object();
    // Each channel builder runs inside readingDocument with that channel document's path.
    if (auto section = readingDocument(paths.telegramConfig(), [&] { return telegramSection(telegramRaw); })) {
        channels["telegram"] = std::move(*section);
    }
    if (auto section = readingDocument(paths.feishuConfig(), [&] { return feishuSection(feishuRaw); })) {
        channels["feishu"] = std::move(*section);
    }
    if (auto section = readingDocument(paths.weixinConfig(),
                                       [&] { return weixinSection(weixinRaw, weixinPluginInstalled); })) {
        channels["openclaw-weixin"] = std::move(*section);
    }

    Json config = Json::object();
    config["gateway"] = gatewaySection();
    config["agents"] = Json::object({{"defaults", std::move(defaults)}});
    // Only models with a base URL produce provider entries; without any, the models section is
    // omitted.
    Json providers = _buildModelProvidersMap(enabled);
    if (!providers.empty()) {
        config["models"] = Json::object({{"providers", std::move(providers)}});
    }
    config["channels"] = std::move(channels);
    return config;
}

QList<RegisteredModelConfig> OpenClawRuntimeConfigBuilder::_collectEnabledModels(const ModelConfig& config) {
    // Keyed by reference: a later model with the same reference replaces the
    // earlier one in the earlier one's place.
    QList<RegisteredModelConfig> models;
    QHash<QString, qsizetype> positions;
    for (const RegisteredModelConfig& model : config.enabledModels()) {
        const QString ref = model.modelRef();
        if (auto found = positions.constFind(ref); found != positions.cend()) {
            // Replaced in place: enabled models A (ref x), B (ref y), C (ref x) give [C, B].
            models[*found] = model;
        } else {
            positions.insert(ref, models.size());
            models << model;
        }
    }
    return models;
}

QString OpenClawRuntimeConfigBuilder::_resolvePrimaryModelRef(const ModelConfig& config,
                                                             const QList<RegisteredModelConfig>& enabled) {
    for (const RegisteredModelConfig& model : enabled) {
        if (model.modelRef() == config.primaryModelRef()) {
            return model.modelRef();
        }
    }
    return enabled.isEmpty() ? QString::fromLatin1(kDefaultPrimaryModel) : enabled.front().modelRef();
}

QStringList OpenClawRuntimeConfigBuilder::_resolveFallbackModelRefs(const ModelConfig& config,
                                                                   const QList<RegisteredModelConfig>& enabled,
                                                                   const QString& primary) {
    QStringList refs;
    for (const QString& ref : config.fallbackModelRefs()) {
        const bool isEnabled = std::any_of(enabled.begin(), enabled.end(),
                                           [&ref](const RegisteredModelConfig& model) { return model.modelRef() == ref; });
        // A fallback is kept only when it names an enabled model and is not the primary. Repeated
        // references are kept as given.
        if (isEnabled && ref != primary) {
            refs << ref;
        }
    }
    return refs;
}

QString OpenClawRuntimeConfigBuilder::_providerModelId(const RegisteredModelConfig& model) {
    const QString id = model.model().trimmed();
    // Only the part after the last slash is the provider's model id: "meta/llama" gives "llama".
    const qsizetype slash = id.lastIndexOf('/');
    return slash < 0 ? id : id.mid(slash + 1).trimmed();
}

OpenClawRuntimeConfigBuilder::ModelProviderBinding
OpenClawRuntimeConfigBuilder::_resolveModelBinding(const RegisteredModelConfig& model) {
    // The catalog lookup decides which id the auth choice is resolved under.
    const QString providerId = models::ModelCatalog::providerById(model.provider()).id;
    const models::AuthChoiceDef& choice = models::ModelCatalog::authChoiceById(providerId, model.authChoice());
    // Browser auth applies only to these two catalog providers, and only for an auth choice whose
    // mode is "browser_auth".
    const bool browserProvider = providerId == QLatin1String("vllm") || providerId == QLatin1String("copilot");
    return {choice.envVar, browserProvider && choice.mode == QLatin1String("browser_auth")};
}

Json OpenClawRuntimeConfigBuilder::_buildModelProvidersMap(const QList<RegisteredModelConfig>& enabled) {
    // Grouped by the stored provider field, groups in order of first appearance.
    QStringList order;
    QHash<QString, QList<RegisteredModelConfig>> groups;
    for (const RegisteredModelConfig& model : enabled) {
        // A model without a base URL needs no provider entry; the runtime's own provider is used
        // for it.
        if (model.baseUrl().trimmed().isEmpty()) {
            continue;
        }
        // Grouping uses the stored provider field, while the binding uses the catalog id resolved
        // from it.
        if (!groups.contains(model.provider())) {
            order << model.provider();
        }
        groups[model.provider()] << model;
    }

    Json providers = Json::object();
    for (const QString& providerId : order) {
        const QList<RegisteredModelConfig>& group = groups[providerId];
        // The first model of a group supplies baseUrl, apiKey and the auth binding for the whole
        // group; the values of later models are not used.
        const RegisteredModelConfig& first = group.front();
        const ModelProviderBinding binding = _resolveModelBinding(first);
        Json entry = Json::object();
        entry["baseUrl"] = utf8(first.baseUrl().trimmed());
        // Browser auth takes precedence. Otherwise apiKey is written only when the auth choice
        // names an environment variable, and it may be an empty string.
        if (binding.browserAuth) {
            entry["auth"] = Json::object({{"mode", "browser"}});
        } else if (!binding.envVar.isEmpty()) {
            entry["apiKey"] = utf8(first.apiKey().trimmed());
        }
        // Every provider entry uses the same "openai-completions" API.
        entry["api"] = "openai-completions";
        Json list = Json::array();
        for (const RegisteredModelConfig& model : group) {
            list.push_back(providerModelEntry(_providerModelId(model)));
        }
        entry["models"] = std::move(list);
        providers[utf8(providerId)] = std::move(entry);
    }
    return providers;
}

} // namespace zanthe::config
