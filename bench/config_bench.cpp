// Regenerating config/openclaw.json: 200 registered models merged into a 1 MB
// existing file (goal: under 20 ms for the whole regeneration).

#include "core/config/services/file_config_repository.h"
#include "core/json/json_document.h"
#include "core/json/ordered_json_parser.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

using namespace zanthe;
using json::Json;

namespace {

// Number of registered models; the builder's loop and its derived counts (fallbacks, odd base
// URLs) all follow from it.
constexpr int kModels = 200;

// 200 models over a dozen providers; half of them on custom endpoints.
config::ModelConfig registeredModels() {
    // Twelve provider rows of a name and a choice; "my-gateway" is the only row whose choice is
    // empty.
    const char* providers[][2] = {{"openai", "openai-api-key"},   {"anthropic", "apiKey"},   {"vllm", "vllm"},
                                  {"litellm", "litellm-api-key"}, {"copilot", "github-copilot"}, {"ollama", "ollama"},
                                  {"moonshot", "moonshot-api-key"}, {"openrouter", "openrouter-api-key"},
                                  {"sglang", "sglang"},           {"my-gateway", ""},         {"google", "gemini-api-key"},
                                  {"zai", "zai-api-key"}};
    QList<config::RegisteredModelConfig> models;
    QStringList fallbacks;
    for (int i = 0; i < kModels; ++i) {
        // Cycles through the twelve rows, so model 13 takes row 1 ("anthropic") and model 199
        // takes row 7 ("openrouter").
        const auto& [provider, choice] = providers[i % std::size(providers)];
        const QString name = QStringLiteral("model-%1").arg(i);
        // Only even-numbered models get a base URL, and i % 7 picks the host: model 8 gets gpu-1,
        // model 14 gets gpu-0, and odd models get an empty string.
        const QString baseUrl = i % 2 == 0 ? QStringLiteral("http://gpu-%1.local:8000/v1").arg(i % 7) : QString();
        // The key is padded with zeros to 40 digits, so model 7's key is "sk-" followed by 39
        // zeros and a 7. The last argument is false for every model whose number ends in 9, which
        // is 20 of the 200.
        models << config::RegisteredModelConfig(provider, "api_key", choice, name, QStringLiteral("别名 %1").arg(i),
                                                QStringLiteral("sk-%1").arg(i, 40, 10, QChar('0')), baseUrl, i % 10 != 9);
        // Models 0, 20, …, 180 give 10 fallbacks. Each is built with empty fields only to obtain
        // its modelRef.
        if (i % 20 == 0) {
            fallbacks << config::RegisteredModelConfig(provider, "", "", name, "", "", "", true).modelRef();
        }
    }
    // The primary is model-0's ref. front() needs a non-empty list, which kModels > 0 guarantees.
    return config::ModelConfig(models.front().modelRef(), fallbacks, models);
}

// About 1 MB of sections the application does not own: plug-in entries, sessions
// and notes such as a long-used runtime accumulates.
Json existingRuntimeConfig() {
    // 1500 plugin entries and 6400 notes make up the bulk of the size. The meta, sessions and
    // channels sections sit beside plugins, as sections the application does not own.
    Json config = Json::object();
    config["meta"] = Json::object({{"lastTouchedVersion", "2026.4.20"}, {"lastTouchedAt", "2026-12-01T10:00:00Z"}});
    Json entries = Json::object();
    for (int i = 0; i < 1500; ++i) {
        Json entry = Json::object();
        entry["enabled"] = i % 3 != 0;
        entry["source"] = "npm:@example/plugin-" + std::to_string(i);
        entry["config"] = Json::object({{"endpoint", "https://service-" + std::to_string(i) + ".example.com/api/v2"},
                                        {"retries", i % 5},
                                        {"tags", Json::array({"alpha", "beta", "gamma", "delta"})}});
        entries["plugin-" + std::to_string(i)] = std::move(entry);
    }
    config["plugins"] = Json::object({{"entries", std::move(entries)}});
    Json notes = Json::array();
    for (int i = 0; i < 6400; ++i) {
        notes.push_back("session note " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog again");
    }
    config["sessions"] = Json::object({{"notes", std::move(notes)}});
    config["channels"] = Json::object({{"slack", Json::object({{"enabled", true}})}});
    return config;
}

// Writes the model, Telegram, Weixin and runtime documents to the paths ProjectPaths derives from
// root. The runtime document is the one the sync merges into.
void fillInstallation(const QString& root) {
    const project::ProjectPaths paths(root);
    json::writeJsonDocument(paths.modelConfig(), registeredModels().toRaw());
    json::writeJsonDocument(paths.telegramConfig(),
                            Json::object({{"enabled", true}, {"bot_token", "123:abc"}, {"admin_id", "42"}}));
    json::writeJsonDocument(paths.weixinConfig(), Json::object({{"enabled", true}}));
    json::writeJsonDocument(paths.openClawJson5(), existingRuntimeConfig());
}

// Setup runs once, outside the loop, so each iteration regenerates from the same inputs over the
// file the previous iteration wrote.
void BM_SyncRuntimeFiles(benchmark::State& state) {
    QTemporaryDir dir;
    // The root's name has non-ASCII characters and a space, so path handling is part of what is
    // timed.
    const QString root = dir.filePath(QStringLiteral("安装 root"));
    fillInstallation(root);
    config::FileConfigRepository repository(project::ProjectContextService::withRoot(root));
    for (auto _ : state) {
        // Blocks until the coroutine finishes. The kept copies it returns are discarded.
        QCoro::waitFor(repository.syncRuntimeFiles());
    }
    // Read after the loop, so it reports the size of the regenerated file, not of the one
    // fillInstallation wrote.
    state.counters["file_bytes"] = static_cast<double>(QFile(project::ProjectPaths(root).openClawJson5()).size());
}
BENCHMARK(BM_SyncRuntimeFiles)->Unit(benchmark::kMillisecond);

// Decoding the existing file, the largest step: the library's own parser against the
// one the builder uses.
void BM_DecodeExistingWithLibraryParser(benchmark::State& state) {
    // Formatted once, before the loop, so only parsing is timed.
    const std::string text = json::formatJsonDocument(existingRuntimeConfig());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Json::parse(text));
    }
}
BENCHMARK(BM_DecodeExistingWithLibraryParser)->Unit(benchmark::kMillisecond);

void BM_DecodeExistingWithOrderedParser(benchmark::State& state) {
    // The same formatted text as in the library-parser case, so both benchmarks decode identical
    // bytes.
    const QByteArray text = QByteArray::fromStdString(json::formatJsonDocument(existingRuntimeConfig()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(json::parseOrderedJson(text));
    }
}
BENCHMARK(BM_DecodeExistingWithOrderedParser)->Unit(benchmark::kMillisecond);

} // namespace
